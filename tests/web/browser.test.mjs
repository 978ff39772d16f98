// The browser build in Debian's Chromium, headless, as a phone: a 390 x 844 viewport, touch,
// device scale 2. A small server of this file serves build-web/site (gzipped, as a web server
// would) and the remote configuration; the game is driven by touch on its canvas and followed
// through the lines the program writes to the console (scenes, screens opened and closed, host
// calls and sounds, as in the desktop's log). Each step leaves a screenshot in TARROW_SHOTS.
// Every test fails on an error of the page and on a request that failed (unless the test itself
// takes the network away).
//
// The browser's HTTP client is tested here too: its test program (FetchHttpClientTest.cpp, built
// for the browser) runs in a page of this server against the answers of answerHttpTest.
//
// Environment: TARROW_SITE (the site folder), TARROW_SHOTS (where the screenshots go),
// TARROW_WEB_TESTS (the browser build's test programs), CHROMIUM (the browser, default
// /usr/bin/chromium).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { chromium } from "playwright-core";

const SITE = process.env.TARROW_SITE || path.resolve("build-web/site");
const SHOTS = process.env.TARROW_SHOTS || path.resolve("build-web/shots");
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const TEST_PROGRAMS = process.env.TARROW_WEB_TESTS || path.resolve("build-web/cmake/tests-web");
const DESIGN = { width: 750, height: 1334 };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The die's seed under which green's first roll lets an aeroplane take off.
const LAUNCHING_SEED = 2;

// Places on the 750 x 1334 design screen (origin at the lower left, y up), from the screens' layouts.
const at = {
  menuStart: [375, 667],
  redSeat: [304, 844],  // the second seat toggle of the setup screen
  setupStart: [375, 183],
  helpClose: [627, 1109],
  die: [375, 302],
  greenHangarPlane: [60, 498],
  gamePause: [112, 1240],
  pauseHome: [375, 477],
  promptResume: [219, 521],
  quitYes: [238, 626],  // Yes of the host's quit dialog
};

// The store's key counting the launches (the one value a launch itself changes).
const LAUNCH_COUNT_KEY = "qbgamecdkaljfa160907";
// The stored game in progress (a blob: seats, whose turn, every aeroplane's square).
const SAVED_GAME_KEY = "340uohlnjfdklo";
// Whether a game in progress is stored; the launch rule (3: only a six launches an aeroplane).
const HAVE_GAME_KEY = "w09upo23k798up09ouije";
const FLY_NUMBER_KEY = "230uihjlposduj";

fs.mkdirSync(SHOTS, { recursive: true });

// ---- The server ---------------------------------------------------------------------------

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".svg": "image/svg+xml",
  ".txt": "text/plain",
};

// Serves the site (compressed with gzip when the browser takes it) and extra documents; counts
// the requests by path and the bytes sent.
class SiteServer {
  constructor(root) {
    this.root = path.resolve(root);
    this.extra = new Map();
    this.requests = new Map();
    this.bytesSent = 0;
    this.gzipped = new Map();
    this.sockets = new Set();
    this.server = http.createServer((req, res) => this.handle(req, res));
    this.server.on("connection", (s) => {
      this.sockets.add(s);
      s.on("close", () => this.sockets.delete(s));
    });
  }
  // Compresses every file of the site once, before the first request, so no request waits for it.
  prepare() {
    for (const name of fs.readdirSync(this.root)) {
      const body = fs.readFileSync(path.join(this.root, name));
      this.gzipped.set(name + ":" + body.length, zlib.gzipSync(body, { level: 9 }));
    }
  }
  async start() {
    this.prepare();
    await new Promise((resolve) => this.server.listen(0, "127.0.0.1", resolve));
    this.origin = `http://127.0.0.1:${this.server.address().port}`;
  }
  async stop() {
    if (this.stopped) return;
    this.stopped = true;
    for (const s of this.sockets) s.destroy();
    await new Promise((resolve) => this.server.close(resolve));
  }
  count(p) {
    return this.requests.get(p) || 0;
  }
  handle(req, res) {
    const url = new URL(req.url, "http://x");
    this.requests.set(url.pathname, this.count(url.pathname) + 1);
    if (url.pathname.startsWith("/http/")) {
      this.answerHttpTest(url, res);
      return;
    }
    if (url.pathname.startsWith("/tests/")) {
      this.answerTestProgram(url, res);
      return;
    }
    let body;
    let type;
    let key = url.pathname;
    let extraHeaders = {};
    if (this.extra.has(url.pathname)) {
      ({ body, type } = this.extra.get(url.pathname));
      extraHeaders = { "access-control-allow-origin": "*", "cache-control": "no-store" };
    } else {
      const rel = url.pathname === "/" ? "index.html" : decodeURIComponent(url.pathname.slice(1));
      const file = path.join(this.root, rel);
      if (!file.startsWith(this.root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404, { "content-type": "text/plain" });
        res.end("not found");
        return;
      }
      body = fs.readFileSync(file);
      key = rel;
      type = TYPES[path.extname(file)] || "application/octet-stream";
    }
    // Revalidated on each use, as a plain static server does: an unchanged file costs a 304.
    const etag = `"${body.length}-${crypto.createHash("sha1").update(body).digest("hex").slice(0, 16)}"`;
    const headers = { "content-type": type, etag, "cache-control": "no-cache", ...extraHeaders };
    if (req.headers["if-none-match"] === etag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      key += ":" + body.length;
      if (!this.gzipped.has(key)) this.gzipped.set(key, zlib.gzipSync(body, { level: 9 }));
      body = this.gzipped.get(key);
      headers["content-encoding"] = "gzip";
    }
    headers["content-length"] = body.length;
    this.bytesSent += body.length;
    res.writeHead(200, headers);
    res.end(body);
  }
}

// The answers the browser's HTTP client is tested against (tests/web/FetchHttpClientTest.cpp).
SiteServer.prototype.answerHttpTest = function (url, res) {
  const p = url.pathname;
  const text = (status, body, headers = {}) => {
    res.writeHead(status, { "content-type": "text/plain", "content-length": Buffer.byteLength(body), ...headers });
    res.end(body);
  };
  const bodies = { "/http/config": '{"share_setting":{}}', "/http/final": "arrived", "/http/a": "first",
                   "/http/b": "second", "/http/next": "/http/a" };
  if (bodies[p] !== undefined) return text(200, bodies[p]);
  const item = p.match(/^\/http\/item(\d+)$/);
  if (item) return text(200, "body" + item[1]);
  switch (p) {
    case "/http/missing": return text(404, "no such thing");
    case "/http/broken": return text(500, "oops");
    case "/http/empty": res.writeHead(204); return res.end();
    case "/http/nolength": res.writeHead(200, { "content-type": "text/plain" }); return res.end("streamed until close");
    case "/http/stall": case "/http/stall-long": return;  // never answered
    case "/http/drip": {
      res.writeHead(200, { "content-type": "text/plain" });
      const timer = setInterval(() => res.write("x"), 50);
      res.on("close", () => clearInterval(timer));
      return;
    }
    case "/http/big-length": return text(200, "b".repeat(200000));
    case "/http/big-nolength": res.writeHead(200, { "content-type": "text/plain" }); return res.end("b".repeat(200000));
    case "/http/exact": res.writeHead(200, { "content-type": "text/plain" }); return res.end("e".repeat(10000));
    case "/http/moved": res.writeHead(302, { location: "/http/final" }); return res.end();
    case "/http/perm": res.writeHead(301, { location: this.origin + "/http/final" }); return res.end();
    case "/http/count": return text(200, String(this.count(url.searchParams.get("path"))));
    default: return text(404, "not found");
  }
};

// The test programs built for the browser (build-web/cmake/tests-web), and a page that runs one.
SiteServer.prototype.answerTestProgram = function (url, res) {
  const name = url.pathname.slice("/tests/".length);
  if (name === "run.html") {
    const program = url.searchParams.get("program");
    const args = JSON.stringify(url.searchParams.getAll("arg"));
    const page = `<!doctype html><meta charset="utf-8"><script>
window.Module = { arguments: ${args}, print: (t) => console.log(t), printErr: (t) => console.warn(t),
                  onExit: (code) => { window.testExit = code; } };
</script><script src="${program}.js"></script>`;
    res.writeHead(200, { "content-type": "text/html; charset=utf-8" });
    return res.end(page);
  }
  const file = path.join(TEST_PROGRAMS, path.basename(name));
  if (!fs.existsSync(file)) {
    res.writeHead(404, { "content-type": "text/plain" });
    return res.end("not found");
  }
  res.writeHead(200, { "content-type": TYPES[path.extname(file)] || "application/octet-stream" });
  res.end(fs.readFileSync(file));
};

// ---- The page -----------------------------------------------------------------------------

// One tab with the game: its console lines, and the faults that fail the test.
class GamePage {
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.lines = [];
    this.faults = [];
    this.allowedFailures = [];  // substrings of addresses that may fail (the network was taken away)
    page.on("console", (m) => this.lines.push(m.text()));
    page.on("pageerror", (e) => this.faults.push(`page error: ${e.message}`));
    page.on("requestfailed", (r) => {
      if (!this.allowedFailures.some((a) => r.url().includes(a))) {
        this.faults.push(`request failed: ${r.url()} (${r.failure() && r.failure().errorText})`);
      }
    });
    page.on("response", (r) => {
      if (r.status() >= 400) this.faults.push(`HTTP ${r.status()}: ${r.url()}`);
    });
  }

  // Index of the first console line equal to `line` at or after `from`, waiting for it.
  async waitForLine(line, from = 0, timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const i = this.lines.indexOf(line, from);
      if (i >= 0) return i;
      if (this.faults.length > 0) assert.fail(`${this.name}: waiting for "${line}": ${this.faults.join("; ")}`);
      if (Date.now() > end) {
        assert.fail(`no console line "${line}" after line ${from} within ${timeoutMs} ms; the page wrote:\n` +
                    this.lines.slice(from).join("\n"));
      }
      await this.page.waitForTimeout(25);
    }
  }
  find(line, from = 0) {
    return this.lines.indexOf(line, from);
  }
  mark() {
    return this.lines.length;
  }

  // A touch at design coordinates, through the canvas's place on the page.
  async tap([x, y]) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    await this.page.touchscreen.tap(r.left + (x * r.width) / DESIGN.width, r.top + ((DESIGN.height - y) * r.height) / DESIGN.height);
  }
  async shot(file) {
    await this.page.screenshot({ path: path.join(SHOTS, file) });
  }
  // Waits for the animations of a step to settle (slides and pop-ins last at most 0.4 s).
  async settle(ms = 600) {
    await this.page.waitForTimeout(ms);
  }
  // Waits until every copy of the stored files to IndexedDB asked for so far has finished.
  async storageSynced(after) {
    await this.page.waitForFunction(
      (n) => {
        const s = window.Module && window.Module.tarrowStorage;
        return s && s.done > n && !s.running && !s.again;
      },
      after,
      { timeout: 10000 });
    return this.page.evaluate(() => window.Module.tarrowStorage.failed);
  }
  async syncsDone() {
    return this.page.evaluate(() => (window.Module.tarrowStorage ? window.Module.tarrowStorage.done : 0));
  }
  // The settings store's files (the database and its side files) as the page's file system holds
  // them: name -> bytes.
  async storeFiles() {
    const files = await this.page.evaluate(() => {
      const FS = window.Module.FS;
      const dir = window.Module.tarrowStorage.path;
      const out = {};
      for (const name of FS.readdir(dir)) {
        if (name.startsWith("settings.sqlite3")) out[name] = Array.from(FS.readFile(dir + "/" + name));
      }
      return out;
    });
    assert.ok(files["settings.sqlite3"], `no settings store in the page's data folder: ${Object.keys(files)}`);
    return files;
  }
  // The settings store as the page's file system holds it: key -> value (blobs as hex).
  async storedSettings() {
    const files = await this.storeFiles();
    const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "tarrow-store-"));
    try {
      for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(tmp, name), Buffer.from(bytes));
      const dump = execFileSync("python3", ["-c", `
import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
print(json.dumps({k: (v.hex() if isinstance(v, bytes) else v) for k, v in c.execute("SELECT key, value FROM settings")}))
`, path.join(tmp, "settings.sqlite3")]);
      return JSON.parse(dump.toString());
    } finally {
      fs.rmSync(tmp, { recursive: true, force: true });
    }
  }
  // From the menu: Start, the setup screen's Start with its seats as they are, and the help of
  // the first game closed; the game waits for the die.
  async startGameFromMenu() {
    let from = this.mark();
    await this.tap(at.menuStart);
    await this.waitForLine("open SettingLayer", from);
    await this.settle();
    from = this.mark();
    await this.tap(at.setupStart);
    const game = await this.waitForLine("scene GameScene", from);
    await this.waitForLine("open HelpLayer", game);
    await this.settle();
    from = this.mark();
    await this.tap(at.helpClose);
    await this.waitForLine("close HelpLayer", from);
    await this.settle();
  }
  assertNoFaults() {
    assert.deepEqual(this.faults, [], `${this.name}: the page had faults`);
  }
}

let browser;
let server;
const figures = {};

async function openGame(context, name, query = "") {
  const page = new GamePage(await context.newPage(), name);
  await page.page.goto(server.origin + "/" + query);
  return page;
}

// The 160-byte saved game (seats, whose turn, every aeroplane), written here from its documented
// layout rather than by the game: per colour (green, red, yellow, blue) the seat type (int32: 0 a
// person, 1 the computer, 2 empty), four aeroplanes of (arrived: byte, 3 bytes padding, route
// index: int32, -1 in the hangar), then current (byte, 3 bytes padding); little-endian.
function savedGameBlock(records) {
  const b = Buffer.alloc(160);
  records.forEach((r, c) => {
    const at = c * 40;
    b.writeInt32LE(r.seat, at);
    r.planes.forEach(([arrived, route], k) => {
      b.writeUInt8(arrived ? 1 : 0, at + 4 + 8 * k);
      b.writeInt32LE(route, at + 8 + 8 * k);
    });
    b.writeUInt8(r.current ? 1 : 0, at + 36);
  });
  return b;
}

// A small number as the store writes it: its decimal digits in base64's bit layout over the
// game's own alphabet.
function storedNumber(n) {
  const alphabet = "Kq7ZbWmXo2Rf9tHcL4pYe0NvJ8GsA-dUi3ByQk6ElTh1OxFa5IzSjMgPrCn_DuwV";
  const bytes = Buffer.from(String(n));
  let out = "";
  for (let i = 0; i < bytes.length; i += 3) {
    const left = Math.min(3, bytes.length - i);
    const [b0, b1 = 0, b2 = 0] = bytes.subarray(i, i + 3);
    const idx = [b0 >> 2, ((b0 & 3) << 4) | (b1 >> 4), ((b1 & 15) << 2) | (b2 >> 6), b2 & 63];
    for (let k = 0; k < 4; ++k) out += k <= left ? alphabet[idx[k]] : "=";
  }
  return out;
}

// A store's files with some values changed (key -> value: a Buffer as a blob, a string as text);
// the database comes back as one file, its log folded in.
function changedStore(files, changes) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "tarrow-store-"));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(tmp, name), Buffer.from(bytes));
    const json = JSON.stringify(Object.fromEntries(Object.entries(changes).map(
      ([k, v]) => [k, Buffer.isBuffer(v) ? { hex: v.toString("hex") } : v])));
    execFileSync("python3", ["-c", `
import json, sqlite3, sys
c = sqlite3.connect(sys.argv[1])
for key, value in json.loads(sys.argv[2]).items():
    if isinstance(value, dict):
        value = bytes.fromhex(value["hex"])
    c.execute("INSERT OR REPLACE INTO settings(key, value) VALUES (?, ?)", (key, value))
c.commit()
c.execute("PRAGMA wal_checkpoint(TRUNCATE)")
c.close()
`, path.join(tmp, "settings.sqlite3"), json]);
    return fs.readFileSync(path.join(tmp, "settings.sqlite3"));
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

// Puts `bytes` as the data folder's store straight into the site's IndexedDB, from a page of the
// site that does not run the game, and drops the store's side files there.
async function putStoreInIndexedDb(context, dataDir, bytes) {
  server.extra.set("/blank.html", { type: "text/html; charset=utf-8", body: Buffer.from("<!doctype html><title>-</title>") });
  const page = await context.newPage();
  await page.goto(server.origin + "/blank.html");
  await page.evaluate(async ({ dir, contents }) => {
    const done = (r) => new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const db = await done(indexedDB.open(dir));
    const tx = db.transaction(["FILE_DATA"], "readwrite");
    const files = tx.objectStore("FILE_DATA");
    const file = dir + "/settings.sqlite3";
    const old = await done(files.get(file));
    if (!old) throw new Error("no stored " + file);
    files.put({ timestamp: new Date(), mode: old.mode, contents: new Uint8Array(contents) }, file);
    for (const side of ["-journal", "-wal", "-shm"]) files.delete(file + side);
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, { dir: dataDir, contents: Array.from(bytes) });
  await page.close();
}

before(async () => {
  server = new SiteServer(SITE);
  // The remote configuration: a house-ad dialog the menu shows once it has arrived.
  server.extra.set("/config/tarrow.json", {
    type: "application/json",
    body: Buffer.from(JSON.stringify({
      qb_dialog_ad: { is_ad_enable: true, ad_list: [{ ad_msg: "Try our kite game", ad_url: "https://maker.example/kites" }] },
    })),
  });
  await server.start();
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    // Root in CI: Chromium's sandbox needs an unprivileged user.
    args: ["--no-sandbox"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
  fs.writeFileSync(path.join(SHOTS, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log("figures: " + JSON.stringify(figures));
});

test("the browser's HTTP client: answers, caps, timeouts, redirects, CORS, shutdown", async () => {
  // A second origin that sends no CORS headers.
  const other = http.createServer((req, res) => {
    res.writeHead(200, { "content-type": "application/json" });
    res.end('{"share_setting":{}}');
  });
  await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    const lines = [];
    const errors = [];
    page.on("console", (m) => lines.push(m.text()));
    page.on("pageerror", (e) => errors.push(e.message));
    const q = new URLSearchParams({ program: "fetch_browser_tests" });
    q.append("arg", "--server=" + server.origin);
    q.append("arg", `--other=http://127.0.0.1:${other.address().port}`);
    // A port that was free a moment ago: nobody answers there.
    const closed = http.createServer();
    await new Promise((resolve) => closed.listen(0, "127.0.0.1", resolve));
    const closedPort = closed.address().port;
    await new Promise((resolve) => closed.close(resolve));
    q.append("arg", `--closed=http://127.0.0.1:${closedPort}`);
    await page.goto(`${server.origin}/tests/run.html?${q}`);
    const finished = await page.waitForFunction(() => window.testExit !== undefined, null, { timeout: 120000 })
      .then(() => true, () => false);
    fs.writeFileSync(path.join(SHOTS, "fetch-tests.log"), lines.join("\n") + "\n");
    assert.ok(finished, "the test program did not finish; it wrote:\n" + lines.slice(-30).join("\n"));
    const code = await page.evaluate(() => window.testExit);
    assert.deepEqual(errors, []);
    assert.ok(lines.some((l) => /^\[  PASSED  \] \d+ tests?\.$/.test(l)), lines.join("\n"));
    assert.equal(code, 0, lines.filter((l) => !l.startsWith("[       OK ]")).join("\n"));
  } finally {
    await context.close();
    await new Promise((resolve) => other.close(resolve));
  }
});

describe("the game in a phone's browser", () => {
  test("a game by touch: seats, the die, an aeroplane, Home, a reload, resume, the back gesture", async () => {
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    // What the loading screen said while the data arrived.
    await context.addInitScript(() => {
      window.loadingTexts = [];
      document.addEventListener("DOMContentLoaded", () => {
        const status = document.getElementById("status");
        new MutationObserver(() => window.loadingTexts.push(status.textContent))
          .observe(status, { childList: true, characterData: true, subtree: true });
      });
    });
    const started = Date.now();
    const g = await openGame(context, "play", `?seed=${LAUNCHING_SEED}`);

    // The splash, then the menu.
    const splash = await g.waitForLine("scene SplashScene");
    figures.firstFrameMs = Date.now() - started;
    await g.shot("01-splash.png");
    const menu = await g.waitForLine("scene MenuScene", splash);
    figures.menuMs = Date.now() - started;
    // The splash shows for 2 s whatever happens; this is the part of menuMs the page can shorten.
    figures.firstFrameToMenuMs = figures.menuMs - figures.firstFrameMs;
    figures.transferredBytes = server.bytesSent;
    assert.equal(await g.page.evaluate(() => document.getElementById("loading").classList.contains("gone")), true,
                 "the loading screen is gone once the game runs");
    const loadingTexts = await g.page.evaluate(() => window.loadingTexts);
    assert.ok(loadingTexts.some((t) => /^Loading \d+ %$/.test(t)), `the loading screen showed progress: ${loadingTexts}`);
    await g.settle();
    await g.shot("02-menu.png");

    // The canvas keeps the design aspect inside the viewport and draws at the device pixel ratio.
    const canvas = await g.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const b = c.getBoundingClientRect();
      return { cssW: b.width, cssH: b.height, w: c.width, h: c.height, scrollH: document.documentElement.scrollHeight };
    });
    assert.ok(Math.abs(canvas.cssW / canvas.cssH - DESIGN.width / DESIGN.height) < 0.01, JSON.stringify(canvas));
    assert.ok(canvas.cssW <= PHONE.viewport.width && canvas.cssH <= PHONE.viewport.height, JSON.stringify(canvas));
    assert.ok(Math.abs(canvas.w - canvas.cssW * 2) <= 2 && Math.abs(canvas.h - canvas.cssH * 2) <= 2, JSON.stringify(canvas));
    assert.ok(canvas.scrollH <= PHONE.viewport.height, "the page does not scroll");

    // Idle menu: the browser's main thread over three seconds.
    const cdp = await context.newCDPSession(g.page);
    await cdp.send("Performance.enable");
    const metric = async () => {
      const { metrics } = await cdp.send("Performance.getMetrics");
      return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    const m0 = await metric();
    await g.page.waitForTimeout(3000);
    const m1 = await metric();
    figures.idleMenuBusyPercent = Math.round((1000 * (m1.TaskDuration - m0.TaskDuration)) / (m1.Timestamp - m0.Timestamp)) / 10;

    // Sound starts on the first touch. Headless Chromium lets any page play, so the audio is put
    // in the state a phone's browser starts it in (suspended) before the touch.
    await g.page.evaluate(() => window.Module.SDL2.audioContext.suspend());
    assert.equal(await g.page.evaluate(() => window.Module.SDL2.audioContext.state), "suspended");

    // Setup: the red seat made a person by touch, then Start; the help comes with the first game.
    let from = g.mark();
    await g.tap(at.menuStart);
    const setup = await g.waitForLine("open SettingLayer", from);
    await g.page.waitForFunction(() => window.Module.SDL2.audioContext.state === "running", null, { timeout: 5000 });
    await g.settle();
    from = g.mark();
    await g.tap(at.redSeat);
    await g.waitForLine("sound sound/effect_button.wav", from);
    await g.settle(300);
    await g.shot("03-setup-seats.png");
    from = g.mark();
    await g.tap(at.setupStart);
    const game = await g.waitForLine("scene GameScene", from);
    await g.waitForLine("open HelpLayer", game);
    await g.settle();
    await g.shot("04-help.png");
    from = g.mark();
    await g.tap(at.helpClose);
    await g.waitForLine("close HelpLayer", from);
    await g.settle();
    assert.ok(setup > menu);

    // The die, then the aeroplane the roll lets take off.
    from = g.mark();
    await g.tap(at.die);
    const rolled = await g.waitForLine("sound sound/effect_dice.mp3", from);
    await g.settle(2000);  // the die rolls, then waits for the choice
    await g.shot("05-rolled.png");
    from = g.mark();
    await g.tap(at.greenHangarPlane);
    await g.waitForLine("sound sound/effect_launch.mp3", from);
    await g.waitForLine("sound sound/effect_move.mp3", from);
    await g.settle(1500);
    await g.shot("06-moved.png");
    assert.equal(g.find("host showToast \"No plane can move.\"", rolled), -1);

    // Pause -> Home stores the game; the store reaches IndexedDB.
    from = g.mark();
    await g.tap(at.gamePause);
    await g.waitForLine("open PauseLayer", from);
    await g.settle();
    await g.shot("07-pause.png");
    const syncs = await g.syncsDone();
    from = g.mark();
    await g.tap(at.pauseHome);
    await g.waitForLine("scene MenuScene", from);
    assert.equal(await g.storageSynced(syncs), 0, "no copy to IndexedDB failed");
    const saved = await g.storedSettings();
    await g.settle();
    await g.shot("08-home.png");
    g.assertNoFaults();

    // A reload: the store comes back from IndexedDB, and Start offers to resume.
    const r = new GamePage(g.page, "reload");
    await g.page.reload();
    const menu2 = await r.waitForLine("scene MenuScene");
    const loaded = await r.storedSettings();
    const expected = { ...saved, [LAUNCH_COUNT_KEY]: saved[LAUNCH_COUNT_KEY] + 1 };
    assert.deepEqual(loaded, expected, "the store after the reload is the one saved before it (one launch more)");
    await r.settle();
    from = r.mark();
    await r.tap(at.menuStart);
    await r.waitForLine("open GameTipsLayer", Math.max(from, menu2));
    await r.settle();
    await r.shot("09-resume-prompt.png");
    from = r.mark();
    await r.tap(at.promptResume);
    const resumed = await r.waitForLine("scene GameScene", from);
    assert.equal(r.find("open HelpLayer", resumed), -1, "no help for a resumed game");
    await r.settle(1000);
    await r.shot("10-resumed.png");

    // The back gesture (history back) pauses the game; Escape is the back key too and continues it.
    from = r.mark();
    await r.page.goBack();
    await r.waitForLine("open PauseLayer", from);
    await r.settle();
    await r.shot("11-back-gesture-pause.png");
    assert.equal(await r.page.evaluate(() => history.state && history.state.tarrow), "page",
                 "the back gesture went to the page's own entry, not away from the page");
    assert.equal(new URL(r.page.url()).origin, server.origin);
    from = r.mark();
    await r.page.keyboard.press("Escape");
    await r.waitForLine("close PauseLayer", from);

    // Home again: the position stored is the one resumed (nobody moved: red, a person, is to move).
    await r.settle();
    from = r.mark();
    await r.tap(at.gamePause);
    await r.waitForLine("open PauseLayer", from);
    await r.settle();
    const syncs2 = await r.syncsDone();
    from = r.mark();
    await r.tap(at.pauseHome);
    await r.waitForLine("scene MenuScene", from);
    await r.storageSynced(syncs2);
    assert.deepEqual(await r.storedSettings(), expected, "the resumed game is the saved one");

    // The back key on the menu asks to quit; a page cannot close itself, so Yes leaves the game
    // on its menu, still running, with a word on how to leave.
    await r.settle();
    from = r.mark();
    await r.page.keyboard.press("Escape");
    await r.waitForLine("host showExitView", from);
    await r.settle();
    await r.shot("12-quit-asked.png");
    from = r.mark();
    await r.tap(at.quitYes);
    await r.waitForLine("browser host: quitting is up to the page; staying on the menu", from);
    await r.settle(300);
    await r.shot("13-quit-stays.png");
    from = r.mark();
    await r.tap(at.menuStart);
    await r.waitForLine("open SettingLayer", from);
    r.assertNoFaults();
    await context.close();
  });

  test("a zh-CN browser gets the Chinese texts", async () => {
    const shotsOf = {};
    for (const locale of ["en-US", "zh-CN"]) {
      const context = await browser.newContext({ ...PHONE, locale });
      const g = await openGame(context, locale);
      await g.waitForLine("scene MenuScene");
      const code = locale.slice(0, 2);
      assert.ok(g.lines.some((l) => l.startsWith("tarrow ") && l.endsWith(`, language ${code}`)),
                `the program runs in ${code}:\n${g.lines.slice(0, 5).join("\n")}`);
      await g.settle();
      let from = g.mark();
      await g.tap(at.menuStart);
      await g.waitForLine("open SettingLayer", from);
      await g.settle();
      shotsOf[locale] = await g.page.screenshot({ path: path.join(SHOTS, `14-setup-${locale}.png`) });
      g.assertNoFaults();
      await context.close();
    }
    assert.notDeepEqual(shotsOf["zh-CN"], shotsOf["en-US"], "the setup screen's texts differ by language");
  });

  test("a turned phone: the canvas keeps the design aspect and touches still land", async () => {
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    const g = await openGame(context, "turned");
    await g.waitForLine("scene MenuScene");
    await g.page.setViewportSize({ width: 844, height: 390 });
    await g.settle();
    const canvas = await g.page.evaluate(() => {
      const c = document.getElementById("canvas");
      const b = c.getBoundingClientRect();
      return { left: b.left, top: b.top, cssW: b.width, cssH: b.height, w: c.width, h: c.height };
    });
    assert.ok(Math.abs(canvas.cssH - 390) <= 1, JSON.stringify(canvas));
    assert.ok(Math.abs(canvas.cssW / canvas.cssH - DESIGN.width / DESIGN.height) < 0.01, JSON.stringify(canvas));
    assert.ok(canvas.left > 200, "letterboxed left and right: " + JSON.stringify(canvas));
    assert.ok(Math.abs(canvas.w - canvas.cssW * 2) <= 2 && Math.abs(canvas.h - canvas.cssH * 2) <= 2, JSON.stringify(canvas));
    await g.shot("turned-menu.png");
    const from = g.mark();
    await g.tap(at.menuStart);
    await g.waitForLine("open SettingLayer", from);
    g.assertNoFaults();
    await context.close();
  });

  test("a hidden page is the game in the background, and its store is copied out", async () => {
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    const g = await openGame(context, "hidden");
    await g.waitForLine("scene MenuScene");
    await g.settle();
    // What the browser does when another tab or the home screen comes up.
    const setVisibility = (state) => g.page.evaluate((v) => {
      Object.defineProperty(document, "visibilityState", { value: v, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, state);
    const syncs = await g.syncsDone();
    let from = g.mark();
    await setVisibility("hidden");
    await g.waitForLine("music pause", from);
    assert.equal(await g.storageSynced(syncs), 0, "the store was copied to IndexedDB when the page was hidden");
    from = g.mark();
    await setVisibility("visible");
    await g.waitForLine("music resume", from);
    // Frames run again: the menu answers a touch.
    await g.settle();
    from = g.mark();
    await g.tap(at.menuStart);
    await g.waitForLine("open SettingLayer", from);
    g.assertNoFaults();
    await context.close();
  });

  test("closing the tab in the middle of a game keeps the game for the next visit", async () => {
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    const g = await openGame(context, "closed", `?seed=${LAUNCHING_SEED}`);
    await g.waitForLine("scene MenuScene");
    await g.settle();
    await g.startGameFromMenu();
    // Starting a game stores its first position; the move below is stored by nothing but leaving.
    const atStart = (await g.storedSettings())[SAVED_GAME_KEY];
    let from = g.mark();
    await g.tap(at.die);
    await g.waitForLine("sound sound/effect_dice.mp3", from);
    await g.settle(2000);
    from = g.mark();
    await g.tap(at.greenHangarPlane);
    await g.waitForLine("sound sound/effect_launch.mp3", from);
    await g.settle(1500);
    assert.equal((await g.storedSettings())[SAVED_GAME_KEY], atStart, "the move is not stored while the page is up");
    g.assertNoFaults();
    // No Home, no pause: the tab is closed (its pagehide and visibilitychange handlers run).
    await g.page.close();

    const r = await openGame(context, "reopened");
    const menu = await r.waitForLine("scene MenuScene");
    const reopened = await r.storedSettings();
    assert.ok(reopened[SAVED_GAME_KEY] && reopened[SAVED_GAME_KEY] !== atStart,
              "the game stored when the tab closed holds the move made before");
    await r.settle();
    from = r.mark();
    await r.tap(at.menuStart);
    await r.waitForLine("open GameTipsLayer", Math.max(from, menu));
    await r.settle();
    await r.shot("18-resume-after-closed-tab.png");
    from = r.mark();
    await r.tap(at.promptResume);
    const resumed = await r.waitForLine("scene GameScene", from);
    assert.equal(r.find("open HelpLayer", resumed), -1, "no help for a resumed game");
    r.assertNoFaults();
    await context.close();
  });

  test("a stored game near its end is resumed and played by touch to the game-over dialog", async () => {
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    // A first visit leaves a game with Home, so the store holds every key the game writes.
    const g = await openGame(context, "ending", `?seed=${LAUNCHING_SEED}`);
    await g.waitForLine("scene MenuScene");
    await g.settle();
    await g.startGameFromMenu();
    let from = g.mark();
    await g.tap(at.gamePause);
    await g.waitForLine("open PauseLayer", from);
    await g.settle();
    const syncs = await g.syncsDone();
    from = g.mark();
    await g.tap(at.pauseHome);
    await g.waitForLine("scene MenuScene", from);
    assert.equal(await g.storageSynced(syncs), 0);
    const dataDir = await g.page.evaluate(() => window.Module.tarrowStorage.path);
    const files = await g.storeFiles();
    assert.equal((await g.storedSettings())[HAVE_GAME_KEY], storedNumber(1), "numbers are written as the store writes them");
    g.assertNoFaults();
    await g.page.close();

    // The stored game becomes one about to end: green, the person, has every aeroplane in its
    // hangar and launches only on a six; red, the computer, has three aeroplanes home, the fourth
    // six squares before the end, and is to move. Under this seed red finishes before green
    // rolls a six (the desktop's end-to-end test plays the same game).
    const hangar = [[false, -1], [false, -1], [false, -1], [false, -1]];
    const block = savedGameBlock([
      { seat: 0, planes: hangar, current: false },
      { seat: 1, planes: [[true, -1], [true, -1], [true, -1], [false, 50]], current: true },
      { seat: 2, planes: hangar, current: false },
      { seat: 2, planes: hangar, current: false },
    ]);
    await putStoreInIndexedDb(context, dataDir,
                              changedStore(files, { [SAVED_GAME_KEY]: block, [FLY_NUMBER_KEY]: storedNumber(3) }));

    const e = await openGame(context, "ending-resumed", `?seed=${LAUNCHING_SEED}`);
    const menu = await e.waitForLine("scene MenuScene");
    assert.equal((await e.storedSettings())[SAVED_GAME_KEY], block.toString("hex"), "the page reads the store put in IndexedDB");
    await e.settle();
    from = e.mark();
    await e.tap(at.menuStart);
    await e.waitForLine("open GameTipsLayer", Math.max(from, menu));
    await e.settle();
    from = e.mark();
    await e.tap(at.promptResume);
    const resumed = await e.waitForLine("scene GameScene", from);
    // Green's die is tapped whenever it is green's turn until the game is over.
    for (let i = 0; i < 40 && e.find("open GameOverLayer", resumed) < 0; ++i) {
      await e.tap(at.die);
      await e.settle(1000);
    }
    const over = await e.waitForLine("open GameOverLayer", resumed, 5000);
    assert.ok(e.find("sound sound/effect_win.mp3", resumed) >= 0 && e.find("sound sound/effect_win.mp3", resumed) < over,
              "the win sound comes before the dialog");
    await e.settle();
    await e.shot("19-game-over.png");
    // A finished game is no longer offered for resuming.
    assert.equal((await e.storedSettings())[HAVE_GAME_KEY], storedNumber(0), "the finished game is not stored as in progress");
    e.assertNoFaults();
    await context.close();
  });

  test("the remote configuration arrives when the network is there", async () => {
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    const configUrl = encodeURIComponent(server.origin + "/config/tarrow.json");
    const g = await openGame(context, "config", `?config-url=${configUrl}`);
    const menu = await g.waitForLine("scene MenuScene");
    await g.waitForLine("host showWebDialog \"Try our kite game\" \"https://maker.example/kites\" false", menu);
    assert.equal(server.count("/config/tarrow.json"), 1);
    await g.settle();
    await g.shot("15-config-dialog.png");
    g.assertNoFaults();
    await context.close();
  });

  test("after the first visit the game starts and plays with the network off", async () => {
    const context = await browser.newContext({ ...PHONE, locale: "en-US" });
    const configUrl = encodeURIComponent(server.origin + "/config/tarrow.json");
    const g = await openGame(context, "first visit", `?config-url=${configUrl}`);
    await g.waitForLine("scene MenuScene");
    // The service worker has stored the site.
    await g.page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      return !!(reg && reg.active);
    }, null, { timeout: 15000 });
    const cached = await g.page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith("tarrow-")));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    for (const file of ["/", "/tarrow.js", "/tarrow.wasm", "/tarrow.data", "/tarrow-page.js", "/manifest.webmanifest",
                        "/icon-192.png", "/icon-512.png"]) {
      assert.ok(cached.includes(file), `${file} is in the offline cache: ${cached}`);
    }
    // The manifest makes the game installable: a standalone portrait app with its icons.
    const manifest = await g.page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ["192x192", "512x512", "any"]);
    g.assertNoFaults();

    // The server goes away; the page is opened again.
    const origin = server.origin;
    await server.stop();
    const o = new GamePage(g.page, "offline");
    o.allowedFailures.push("/config/tarrow.json");
    await g.page.reload();
    const menu = await o.waitForLine("scene MenuScene");
    await o.waitForLine(`promo: configuration not loaded from ${origin}/config/tarrow.json: ` +
                        "no answer (offline, refused, or not allowed by the server's CORS headers)");
    await o.settle();
    await o.shot("16-offline-menu.png");
    await o.startGameFromMenu();
    let from = o.mark();
    await o.tap(at.die);
    await o.waitForLine("sound sound/effect_dice.mp3", from);
    await o.settle(1500);
    await o.shot("17-offline-game.png");
    // The defaults hold: no dialog of the (unreachable) configuration.
    assert.equal(o.lines.slice(menu).some((l) => l.startsWith("host showWebDialog")), false);
    o.assertNoFaults();
    await context.close();
  });
});
