// What the page tests share: the headless host as the oracle, the page's server, Debian's
// Chromium, and the same input steps played to either.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { after, before, test as nodeTest } from 'node:test';
import { writeFileSync } from 'node:fs';

export const kBinary = process.env.COLOURBOOK_BINARY;
export const kWww = process.env.COLOURBOOK_WWW;
export const kServe = process.env.COLOURBOOK_SERVE;
export const kEscp2png = process.env.COLOURBOOK_ESCP2PNG;
export const kChromium = process.env.COLOURBOOK_CHROMIUM || '/usr/bin/chromium';

export function tempDir(t) {
  const dir = mkdtempSync(join(tmpdir(), 'colourbook-web-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// The headless host run with the same steps: its last screen and its printer bytes.
export function headless(t, display, steps) {
  const dir = tempDir(t);
  const script = steps.filter((step) => step !== 'reload').join('\n') + '\n';
  const run = spawnSync(kBinary, ['--headless', '--input', '-', '--display', display,
    '--screenshot', 'screen.png', '--printer', 'printer.prn'], { cwd: dir, input: script });
  if (run.status !== 3) throw new Error(`headless run ended with ${run.status}: ${run.stderr}`);
  const printer = join(dir, 'printer.prn');
  return {
    screen: readFileSync(join(dir, 'screen.png')),
    printer: existsSync(printer) ? new Uint8Array(readFileSync(printer)) : new Uint8Array(0),
  };
}

// escp2png's sheet of a printer stream on letter paper, as PNG bytes.
export function escp2png(stream) {
  const run = spawnSync(kEscp2png, ['--paper', 'letter', '-', '-'],
    { input: stream, maxBuffer: 64 << 20 });
  if (run.status !== 0) throw new Error(`escp2png ended with ${run.status}: ${run.stderr}`);
  return run.stdout;
}

// The page's server on a free port of 127.0.0.1, stopped after the test (when given one)
// unless stopped before.
export async function serve(t) {
  const server = spawn('python3', [kServe, '--port', '0', '--quiet', kWww], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  const stop = () => new Promise((resolve) => {
    if (server.exitCode !== null || server.signalCode !== null) return resolve();
    server.on('exit', resolve);
    server.kill();
  });
  t?.after(stop);
  return { url, stop };
}

export async function launch() {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({ executablePath: kChromium, args: root ? ['--no-sandbox'] : [] });
}

// Until the book waits for input with nothing queued: every event given has been taken.
export async function settle(page) {
  await page.waitForFunction(() => colourbook.exitCode !== null ||
    (colourbook.waiting && colourbook.events.length === 0));
}

export async function openBook(page, url, display) {
  await page.goto(url + (display === 'cga' ? '?display=cga' : ''));
  await page.waitForFunction(() => colourbook.presents > 0);
  await settle(page);
}

// The client point at the middle of a screen pixel.
async function pointAt(page, x, y) {
  return page.evaluate(([sx, sy]) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const rows = canvas.height, columns = canvas.width;
    const screenRows = colourbook.screenShown().height;
    let row = 0;
    while (row < rows && Math.floor((2 * row + 1) * screenRows / (2 * rows)) < sy) ++row;
    return { x: box.left + (sx + 0.5) * box.width / columns, y: box.top + (row + 0.5) * box.height / rows };
  }, [x, y]);
}

const kKeyNames = { Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight' };

// Plays headless script lines to the page as a person's keys and mouse; `reload` reloads.
export async function play(page, steps, input = {}) {
  for (const step of steps) {
    const [verb, ...rest] = step.split(' ');
    if (verb === 'type') {
      for (const character of step.slice(5)) await page.keyboard.press(character);
    } else if (verb === 'key') {
      const count = rest[1] ? Number(rest[1]) : 1;
      for (let i = 0; i < count; ++i) await page.keyboard.press(kKeyNames[rest[0]] || rest[0]);
    } else if (verb === 'mouse' && rest[0] === 'move') {
      const at = await pointAt(page, Number(rest[1]), Number(rest[2]));
      await (input.move || ((p) => page.mouse.move(p.x, p.y)))(at);
    } else if (verb === 'mouse') {
      await page.mouse[rest[0]]({ button: rest[1] });
    } else if (verb === 'reload') {
      await page.reload();
      await page.waitForFunction(() => colourbook.presents > 0);
    } else if (verb === 'idle') {
      continue;
    } else if (verb === 'tap' || verb === 'hold') {
      await input[verb](await pointAt(page, Number(rest[0]), Number(rest[1])));
    } else {
      throw new Error(`no such step: ${step}`);
    }
    await settle(page);
  }
}

// How many canvas pixels differ from the headless screenshot (PNG bytes) shown the same way,
// its rows at 4:3. The browser's own decoder reads the screenshot.
export async function canvasDifference(page, screenshot) {
  return page.evaluate(async (packed) => {
    const png = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    const expected = await createImageBitmap(new Blob([png], { type: 'image/png' }));
    const { width, height } = expected;
    const flat = new OffscreenCanvas(width, height).getContext('2d');
    flat.drawImage(expected, 0, 0);
    const want = flat.getImageData(0, 0, width, height).data;
    const element = document.getElementById('screen');
    const canvas = { width: element.width, height: element.height };
    if (canvas.width !== width) return { differ: -1, canvas };
    const got = element.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0;
    for (let r = 0; r < canvas.height; ++r) {
      const row = Math.floor((2 * r + 1) * height / (2 * canvas.height));
      for (let x = 0; x < width; ++x) {
        const at = 4 * (r * width + x), from = 4 * (row * width + x);
        if (got[at] !== want[from] || got[at + 1] !== want[from + 1] || got[at + 2] !== want[from + 2]) ++differ;
      }
    }
    return { differ, canvas };
  }, Buffer.from(screenshot).toString('base64'));
}

// Where things stand on each display, in screen pixels (the bundled drawing fl1).
export const kLayouts = {
  vga: { swatch: (r) => [456, r * 25 + 12], inside: [100, 200], pencil: [30, 29] },
  cga: { swatch: (r) => [228, r * 15 + 7], inside: [50, 100], pencil: [30, 29] },
};
export const click = ([x, y], button = 'left') =>
  [`mouse move ${x} ${y}`, `mouse down ${button}`, `mouse up ${button}`];
export const kKeyboardStart = ['type n', 'type 1', 'type y'];
export const kMouseStart = ['type y', 'type 1', 'type y'];
export const kKeyboardFill = ['key F2', 'key F3', 'key Right 3', 'key Down 3', 'key Enter'];
// Picture `code` chosen again and continued.
export const continuing = (code) => ['type n', `type ${code}`, 'type n'];

// A test that hangs fails instead of holding the run.
export const test = (name, body) => nodeTest(name, { timeout: 90_000 }, body);

// One browser for the file's tests, which may run at once, each in its own context.
let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// A fresh browser profile (storage, service worker) for each test, at a tablet-like size, in
// Hebrew.
export async function newPage(t, options = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 }, locale: 'he-IL', ...options });
  t.after(() => context.close());
  const page = await context.newPage();
  page.on('pageerror', (error) => t.diagnostic(`page error: ${error.message}`));
  return { context, page };
}

export async function assertScreenIs(t, page, expected, message = '') {
  const { differ, canvas } = await canvasDifference(page, expected);
  if (differ !== 0) {
    const file = join(tempDir(t), 'canvas.png');
    const shown = await page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));
    writeFileSync(file, Buffer.from(shown.split(',')[1], 'base64'));
    t.diagnostic(`the canvas (${canvas.width} x ${canvas.height}) is in ${file}`);
  }
  assert.equal(differ, 0, `canvas pixels that differ from the headless screen ${message}`);
}
