// Runs inside the game's script before it starts: the player's files live in the browser's
// persistent storage (IndexedDB), read in before the game opens its store.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = "/data";
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("wobble-storage");
  FS.syncfs(true, function (err) {
    if (err) console.warn("wobble: the browser's storage cannot be read: " + err);
    // Saves flush to it from now on (WebPage::FlushStorage).
    Module.wobbleStorageReady = !err;
    removeRunDependency("wobble-storage");
  });
});

// Browsers keep a page's sound off until the player touches it: SDL's audio hands its
// context here, and the first touch, click or key starts it.
function autoResumeAudioContext(ctx) {
  var events = ["touchstart", "touchend", "mousedown", "keydown", "pointerdown"];
  function resume() {
    if (ctx.state === "suspended") ctx.resume();
    if (ctx.state !== "suspended") {
      events.forEach(function (e) { document.removeEventListener(e, resume, true); });
    }
  }
  events.forEach(function (e) { document.addEventListener(e, resume, true); });
}

// SDL's glue calls the game's callbacks by table index (its audio callback, for one).
function dynCall(sig, ptr, args) {
  return getWasmTableEntry(ptr).apply(null, args || []);
}
