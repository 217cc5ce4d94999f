// What the page tests share: the headless host as the oracle, the page's server, Debian's
// Chromium, and the same input steps played to either.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

export const kBinary = process.env.COLOURBOOK_BINARY;
export const kWww = process.env.COLOURBOOK_WWW;
export const kServe = process.env.COLOURBOOK_SERVE;
export const kChromium = process.env.COLOURBOOK_CHROMIUM || '/usr/bin/chromium';

export function tempDir(t) {
  const dir = mkdtempSync(join(tmpdir(), 'colourbook-web-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// An 8-bit indexed PNG as the headless host writes it: { width, height, palette, pixels }.
export function readIndexedPng(file) {
  const data = readFileSync(file);
  let at = 8, width = 0, height = 0, palette = null;
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) throw new Error(`${file}: not 8-bit indexed`);
    } else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') compressed.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const pixels = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const byte = raw[y * (width + 1) + 1 + x];
      const left = x > 0 ? pixels[y * width + x - 1] : 0;
      const up = y > 0 ? pixels[(y - 1) * width + x] : 0;
      const corner = x > 0 && y > 0 ? pixels[(y - 1) * width + x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * width + x] = (byte + predicted) & 0xff;
    }
  }
  return { width, height, palette, pixels };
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
    screen: readIndexedPng(join(dir, 'screen.png')),
    printer: existsSync(printer) ? new Uint8Array(readFileSync(printer)) : new Uint8Array(0),
  };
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

// How many canvas pixels differ from the headless screen shown the same way (4:3 rows).
export async function canvasDifference(page, screen) {
  return page.evaluate(([width, height, palette, packed]) => {
    const pixels = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    const element = document.getElementById('screen');
    const canvas = { width: element.width, height: element.height };
    if (canvas.width !== width) return { differ: -1, canvas };
    const rgba = element.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0;
    for (let r = 0; r < canvas.height; ++r) {
      const row = Math.floor((2 * r + 1) * height / (2 * canvas.height));
      for (let x = 0; x < width; ++x) {
        const colour = pixels[row * width + x], at = 4 * (r * width + x);
        if (rgba[at] !== palette[3 * colour] || rgba[at + 1] !== palette[3 * colour + 1] ||
            rgba[at + 2] !== palette[3 * colour + 2]) ++differ;
      }
    }
    return { differ, canvas };
  }, [screen.width, screen.height, Array.from(screen.palette), Buffer.from(screen.pixels).toString('base64')]);
}
