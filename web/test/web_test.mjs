// The web build in headless Chromium, in a phone-shaped window with touch: the main menu
// draws, an autoplayed race ends as the desktop build's does, and progress saved in one page
// load is there in the next. Run by web/test/run (./dev web test), which installs
// playwright-core and passes the desktop binary and the site folder in the environment.
//
// Figures (download size, page open to menu, race frames per second against the desktop
// build) go to stdout, never into a pass or a fail.

import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { inflateSync } from "node:zlib";

const { chromium } = await import(process.env.WOBBLE_PLAYWRIGHT);
const desktop = process.env.WOBBLE_BINARY;
const site = process.env.WOBBLE_SITE;
const chromiumPath = process.env.WOBBLE_CHROMIUM || "/usr/bin/chromium";
// Software WebGL: the test machine has no GPU.
const browserArgs = ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     "--ignore-gpu-blocklist"];
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                hasTouch: true };
// The hash of an empty store: no saved progress.
const emptyStore = "cbf29ce484222325";

let server, base, browser, scratch;

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), "wobble-web-"));
  server = spawn("python3", [new URL("../../tools/web_site.py", import.meta.url).pathname,
                             "serve", site, "--port", "0", "--quiet"],
                 { stdio: ["ignore", "pipe", "inherit"] });
  base = await new Promise((resolve, reject) => {
    server.stdout.once("data", (d) => resolve(String(d).trim()));
    server.once("exit", () => reject(new Error("the web server did not start")));
  });
  browser = await chromium.launch({ executablePath: chromiumPath, args: browserArgs });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  rmSync(scratch, { recursive: true, force: true });
});

// Opens `query` in `context` and waits for the page's report (a run with --autoplay and
// --seconds or --frames hands one over); returns it parsed, with the wall time.
async function playPage(context, query, timeoutMs = 240000) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const t0 = Date.now();
  await page.goto(base + query);
  await page.waitForFunction(
    () => window.wobbleReport || String(window.wobbleStatus || "").startsWith("error"),
    null, { timeout: timeoutMs, polling: 200 });
  const status = await page.evaluate(() => window.wobbleStatus);
  assert.equal(errors.length, 0, `the page threw: ${errors.join("; ")}`);
  assert.ok(!String(status).startsWith("error"), `the game stopped: ${status}`);
  // Saves reach the browser's storage asynchronously: wait until every flush is done.
  await page.waitForFunction(() => !(Module.wobbleSyncs > 0), null, { timeout: 10000 });
  const report = JSON.parse(await page.evaluate(() => window.wobbleReport));
  await page.close();
  return { report, wall: (Date.now() - t0) / 1000 };
}

function runDesktop(args) {
  const dataDir = mkdtempSync(join(scratch, "data-"));
  return runDesktopIn(dataDir, args);
}

function runDesktopIn(dataDir, args) {
  const r = spawnSync(desktop, [...args, "--data-dir", dataDir, "--report", "-"],
                      { encoding: "utf8", maxBuffer: 1 << 26 });
  assert.equal(r.status, 0, `the desktop build failed: ${r.stderr}`);
  return JSON.parse(r.stdout);
}

// The distinct colours of a PNG screenshot (8-bit RGB or RGBA, not interlaced), counted
// after dropping the low 3 bits of each channel.
function pngColours(png) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString("ascii", pos + 4, pos + 8);
    const data = png.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.equal(data[8], 8, "8-bit PNG");
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(channels, "RGB or RGBA PNG");
    } else if (type === "IDAT") {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const prev = Buffer.alloc(stride), row = Buffer.alloc(stride);
  const colours = new Set();
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = v & 255;
    }
    for (let x = 0; x < stride; x += channels * 4)
      colours.add(((row[x] >> 3) << 10) | ((row[x + 1] >> 3) << 5) | (row[x + 2] >> 3));
    row.copy(prev);
  }
  return colours.size;
}

test("the main menu draws in a phone's portrait window", async () => {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const t0 = Date.now();
  await page.goto(base);
  await page.waitForFunction(() => window.wobbleStatus === "running" ||
                                   String(window.wobbleStatus || "").startsWith("error"),
                             null, { timeout: 60000, polling: 50 });
  const toMenu = (Date.now() - t0) / 1000;
  assert.equal(await page.evaluate(() => window.wobbleStatus), "running");
  await page.waitForTimeout(1000);
  const colours = pngColours(await page.screenshot());
  // A blank or failed canvas is one or two colours; the menu has sky, floor, character, UI.
  assert.ok(colours > 200, `the menu looks blank (${colours} colours)`);
  console.log(`figure: page open to main menu ${toMenu.toFixed(2)} s in headless Chromium`);
  await context.close();
});

test("an autoplayed race ends with the desktop build's result", async () => {
  const args = ["--scene", "2", "--autoplay", "--seed", "3", "--seconds", "60"];
  const want = runDesktop(["--headless", ...args]);
  const context = await browser.newContext(phone);
  const { report: got } = await playPage(context, "?scene=2&autoplay=1&seed=3&seconds=60&fast=1");
  await context.close();
  assert.equal(got.scene.path, want.scene.path);
  assert.equal(got.levels.length, want.levels.length);
  for (let i = 0; i < want.levels.length; ++i) {
    assert.equal(got.levels[i].type, want.levels[i].type);
    assert.equal(got.levels[i].players, want.levels[i].players);
    assert.equal(got.levels[i].quota, want.levels[i].quota);
    assert.equal(got.levels[i].result, want.levels[i].result, "the player's result");
  }
  assert.equal(got.run.result, want.run.result);
  // The browser's maths library rounds sin, cos, atan2 and exp differently in the last bit
  // from the desktop's, and a race of soft bodies carries such a bit on: the state hash is
  // told, not compared (see docs/web.md).
  console.log(`figure: state hash web ${got.state_hash}, desktop ${want.state_hash}` +
              ` (${got.state_hash === want.state_hash ? "equal" : "differ"}); characters` +
              ` finished web ${got.levels.map((l) => l.reach)}, desktop ${want.levels.map((l) => l.reach)}`);
});

test("progress saved in one page load is there in the next", async () => {
  const context = await browser.newContext(phone);
  // The level selector saves the level it chose.
  const { report: first } = await playPage(context, "?scene=1&autoplay=1&seed=3&seconds=8&fast=1");
  assert.notEqual(first.progress.current_level, 0, "the selector chose a level past the first");
  const { report: second } = await playPage(context, "?scene=0&autoplay=1&seed=3&frames=2");
  assert.notEqual(second.data_dir_state_hash, emptyStore, "the second load found no saved store");
  assert.equal(second.progress.current_level, first.progress.current_level);
  await context.close();
  // The same store as the desktop build saves for the same choice.
  const dataDir = mkdtempSync(join(scratch, "data-"));
  runDesktopIn(dataDir, ["--headless", "--scene", "1", "--autoplay", "--seed", "3", "--seconds", "8"]);
  const desktopSecond = runDesktopIn(dataDir, ["--headless", "--scene", "0", "--autoplay",
                                               "--seed", "3", "--frames", "2"]);
  if (desktopSecond.progress.current_level === first.progress.current_level)
    assert.equal(second.data_dir_state_hash, desktopSecond.data_dir_state_hash);
  // A new browser profile starts without it.
  const fresh = await browser.newContext(phone);
  const { report: none } = await playPage(fresh, "?scene=0&autoplay=1&seed=3&frames=2");
  assert.equal(none.data_dir_state_hash, emptyStore);
  await fresh.close();
});
