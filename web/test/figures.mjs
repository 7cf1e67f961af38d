// Figures of the web build against the desktop build on this machine, in one run (./dev web
// figures): download size, page open to main menu, frames per second in a race, and
// screenshots of the menu and a race at a phone's portrait and landscape sizes into
// WOBBLE_SHOTS (when set). Prints; decides nothing.

import { spawnSync, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, statSync, rmSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const { chromium } = await import(process.env.WOBBLE_PLAYWRIGHT);
const desktop = process.env.WOBBLE_BINARY;
const site = process.env.WOBBLE_SITE;
const shots = process.env.WOBBLE_SHOTS || "";
const browserArgs = ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                     "--ignore-gpu-blocklist"];
const portrait = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                   hasTouch: true };
const landscape = { ...portrait, viewport: { width: 844, height: 390 } };
const raceFrames = 900;
const scratch = mkdtempSync(join(tmpdir(), "wobble-web-figures-"));
if (shots) mkdirSync(shots, { recursive: true });

console.log("download (raw / gzip as served):");
let raw = 0, gz = 0;
for (const f of readdirSync(site).filter((n) => !n.endsWith(".gz")).sort()) {
  const r = statSync(join(site, f)).size, g = statSync(join(site, f + ".gz")).size;
  raw += r; gz += g;
  console.log(`  ${f.padEnd(12)} ${(r / 1024).toFixed(1).padStart(8)} KiB ${(g / 1024).toFixed(1).padStart(8)} KiB`);
}
console.log(`  ${"total".padEnd(12)} ${(raw / 1024).toFixed(1).padStart(8)} KiB ${(gz / 1024).toFixed(1).padStart(8)} KiB`);

const server = spawn("python3", [new URL("../../tools/web_site.py", import.meta.url).pathname,
                                 "serve", site, "--port", "0", "--quiet"],
                     { stdio: ["ignore", "pipe", "inherit"] });
const base = await new Promise((resolve) => server.stdout.once("data", (d) => resolve(String(d).trim())));
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: browserArgs });

async function open(shape, query, waitFor) {
  const context = await browser.newContext(shape);
  const page = await context.newPage();
  const t0 = Date.now();
  await page.goto(base + query);
  await page.waitForFunction(waitFor, null, { timeout: 300000, polling: 50 });
  return { context, page, seconds: (Date.now() - t0) / 1000 };
}

const running = () => window.wobbleStatus === "running" || window.wobbleStatus === "done";
const reported = () => !!window.wobbleReport;

// Page open to main menu: a fresh profile each time, the best of three.
let menu = Infinity;
for (let i = 0; i < 3; ++i) {
  const { context, page, seconds } = await open(portrait, "", running);
  menu = Math.min(menu, seconds);
  if (i === 0 && shots) {
    await page.waitForTimeout(1500);
    await page.screenshot({ path: join(shots, "menu_portrait.png") });
  }
  await context.close();
}
{
  const { context, page } = await open(landscape, "", running);
  if (shots) {
    await page.waitForTimeout(1500);
    await page.screenshot({ path: join(shots, "menu_landscape.png") });
  }
  await context.close();
}

// Desktop: a window of the same pixels under the virtual display, the same frames.
function desktopRun(args) {
  const dataDir = mkdtempSync(join(scratch, "data-"));
  const t0 = Date.now();
  const r = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1920x1920x24", desktop, ...args,
                                   "--data-dir", dataDir, "--report", "-"],
                      { encoding: "utf8", maxBuffer: 1 << 26 });
  if (r.status !== 0) throw new Error(r.stderr);
  return { report: JSON.parse(r.stdout), seconds: (Date.now() - t0) / 1000 };
}
const deskMenu = desktopRun(["--scene", "0", "--frames", "1", "--width", "780", "--height", "1688"]);
console.log(`page open to main menu: web ${menu.toFixed(2)} s (headless Chromium, best of 3);` +
            ` desktop ${deskMenu.seconds.toFixed(2)} s (process start to first frame drawn, under Xvfb)`);

// A race: one frame per display frame in the browser (its frame rate is the game's).
for (const [name, shape] of [["portrait", portrait], ["landscape", landscape]]) {
  const { context, page } = await open(shape, `?scene=2&autoplay=1&seed=3&frames=${raceFrames}`, reported);
  const web = JSON.parse(await page.evaluate(() => window.wobbleReport));
  await context.close();
  const w = shape.viewport.width * 2, h = shape.viewport.height * 2;
  const desk = desktopRun(["--scene", "2", "--autoplay", "--seed", "3", "--frames", String(raceFrames),
                           "--width", String(w), "--height", String(h)]);
  console.log(`race ${name} ${w}x${h} px, ${raceFrames} frames: web ${(web.frames / web.wall_seconds).toFixed(1)} fps,` +
              ` desktop ${(desk.report.frames / desk.report.wall_seconds).toFixed(1)} fps (Mesa llvmpipe under Xvfb)`);
}
const headlessWeb = await open(portrait, `?scene=2&autoplay=1&seed=3&frames=${raceFrames}&fast=1`, reported);
const fast = JSON.parse(await headlessWeb.page.evaluate(() => window.wobbleReport));
await headlessWeb.context.close();
console.log(`race simulated with few frames drawn (fast=1): web ${(fast.frames / fast.wall_seconds).toFixed(1)} frames/s`);

// Race screenshots, mid-race.
if (shots) {
  for (const [name, shape] of [["portrait", portrait], ["landscape", landscape]]) {
    // Fast, so the picture is of the race itself rather than the preview flight before it.
    const { context, page } = await open(shape, "?scene=2&autoplay=1&seed=3&seconds=120&fast=1", running);
    await page.waitForTimeout(12000);
    await page.screenshot({ path: join(shots, `race_${name}.png`) });
    await context.close();
  }
}
await browser.close();
server.kill();
rmSync(scratch, { recursive: true, force: true });
