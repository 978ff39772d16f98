// The page around the game: the canvas fitted to the screen, the loading screen, the program's
// arguments, the history's back gesture, the page being hidden or shown, sound on the first
// touch, and the offline cache. tarrow.js (emscripten's output) reads window.Module.
"use strict";

(function () {
  const DESIGN_WIDTH = 750;
  const DESIGN_HEIGHT = 1334;
  const DATA_DIR = "/tarrow";
  const version = window.TARROW_VERSION || "";
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const statusLine = document.getElementById("status");

  // ---- The canvas: as large as the screen allows with the design aspect (letterboxed). The
  // program's window follows the canvas's CSS size; its pixels are that times the device ratio.
  function fitCanvas() {
    const w = window.innerWidth;
    const h = window.innerHeight;
    const scale = Math.min(w / DESIGN_WIDTH, h / DESIGN_HEIGHT);
    canvas.style.width = Math.floor(DESIGN_WIDTH * scale) + "px";
    canvas.style.height = Math.floor(DESIGN_HEIGHT * scale) + "px";
  }
  fitCanvas();
  window.addEventListener("resize", fitCanvas);  // before SDL's own listener, which reads the size

  // ---- No zooming, scrolling or selecting on touch screens.
  const stop = (e) => e.preventDefault();
  document.addEventListener("gesturestart", stop);
  document.addEventListener("dblclick", stop);
  document.addEventListener("touchmove", stop, { passive: false });
  document.addEventListener("contextmenu", stop);

  // ---- The program's arguments: the browser's language, the stored and the packed folders, and
  // a few settings from the page's address (?lang=, ?seed=, ?channel=, ?store-url=, ?config-url=).
  const params = new URLSearchParams(window.location.search);
  const language = params.get("lang") || (navigator.languages && navigator.languages[0]) || navigator.language || "en";
  const args = ["--lang", language, "--data-dir", DATA_DIR, "--res-dir", "/resources"];
  for (const name of ["seed", "channel", "store-url", "config-url"]) {
    if (params.has(name)) args.push("--" + name, params.get(name));
  }

  function showStatus(text, fraction) {
    statusLine.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
  }

  let running = false;
  window.Module = {
    canvas: canvas,
    arguments: args,
    // The versioned files, so a new build is never mixed with a cached old one.
    locateFile: (path, prefix) => prefix + path + (version ? "?v=" + version : ""),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // emscripten reports the download of tarrow.data as "... (done/total)".
    setStatus: (text) => {
      if (!text) return;
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/);
      if (m) showStatus("Loading " + Math.round((100 * m[1]) / m[2]) + " %", m[1] / m[2]);
      else showStatus(text.replace(/\.\.\.$/, ""));
    },
    // Called by the program once the game runs (app/BrowserMain.cpp).
    onTarrowStarted: () => {
      running = true;
      showStatus("", 1);
      loading.classList.add("gone");
      canvas.focus();
      document.documentElement.dataset.tarrow = "running";
      installOfflineCache();
    },
    onAbort: (what) => {
      showStatus("The game stopped: " + what);
      loading.classList.remove("gone");
    },
  };
  window.addEventListener("error", (e) => showStatus("Error: " + (e.message || e)));

  // ---- The phone's back gesture: while the game runs the history holds an entry of the game
  // above the page's own; going back to the page's entry is the back key. The entry is put back
  // on the next touch, click or key: browsers let the back gesture skip entries made without one.
  let inGameEntry = !!(history.state && history.state.tarrow === "game");  // true after a reload
  if (!inGameEntry) history.replaceState({ tarrow: "page" }, "");
  function ensureGameEntry() {
    if (inGameEntry) return;
    history.pushState({ tarrow: "game" }, "");
    inGameEntry = true;
  }
  for (const type of ["touchend", "mousedown", "keydown"]) {
    document.addEventListener(type, ensureGameEntry, { capture: true });
  }
  window.addEventListener("popstate", () => {
    inGameEntry = !!(history.state && history.state.tarrow === "game");
    if (!inGameEntry && running) Module._tarrow_back();
  });

  // ---- Hidden (another tab, the home screen) is the app in the background, where the browser
  // may discard the page; the program stores the game then. Closing or reloading the tab hides
  // the page first; pagehide covers browsers that leave without saying it was hidden.
  let hidden = false;
  function pageHidden() {
    if (!running || hidden) return;
    hidden = true;
    Module._tarrow_page_hidden();
  }
  document.addEventListener("visibilitychange", () => {
    if (!running) return;
    if (document.visibilityState === "hidden") {
      pageHidden();
    } else if (hidden) {
      hidden = false;
      Module._tarrow_page_shown();
    }
  });
  window.addEventListener("pagehide", pageHidden);
  window.addEventListener("pageshow", (e) => {
    if (e.persisted && hidden && document.visibilityState !== "hidden") {
      hidden = false;
      Module._tarrow_page_shown();
    }
  });

  // ---- Sound: browsers start a page's audio only after a touch, click or key.
  function unlockAudio() {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state !== "running") ctx.resume();
  }
  for (const type of ["touchend", "mousedown", "keydown"]) {
    document.addEventListener(type, unlockAudio, { capture: true });
  }

  // ---- Offline: the service worker keeps the versioned files after the first visit. It is
  // registered once the game runs, so its copies come from the browser's cache instead of
  // competing with the first download.
  function installOfflineCache() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext || params.has("no-sw")) return;
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("offline cache not installed: " + e));
  }
})();
