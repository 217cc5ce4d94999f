// The page in Debian's Chromium shows the screens the headless host shows for the same steps.
import { after, before, describe } from 'node:test';
import { assertScreenIs, click, headless, kKeyboardFill, kKeyboardStart, kLayouts, kMouseStart, newPage,
  openBook, play, serve, test } from './support.mjs';

const kCases = {
  'first screen': () => [],
  'choice screen': () => ['type n'],
  'keyboard fill': () => [...kKeyboardStart, ...kKeyboardFill],
  'mouse fill': (l) => [...kMouseStart, ...click(l.swatch(3)), ...click(l.inside)],
  'pencil drag': (l) => [...kMouseStart, ...click(l.swatch(2)), `mouse move ${l.pencil[0]} ${l.pencil[1]}`,
    'mouse down right', `mouse move ${l.pencil[0] + 3} ${l.pencil[1]}`,
    `mouse move ${l.pencil[0] + 6} ${l.pencil[1] + 3}`, 'mouse up right', 'mouse move 50 50'],
  help: () => [...kKeyboardStart, 'key F1'],
  undo: () => [...kKeyboardStart, ...kKeyboardFill, 'key Right 5', 'key Enter', 'key Right 5',
    'key Enter', 'key F6'],
};

describe('the page shows what the headless host shows', { concurrency: 4 }, () => {
  let server;
  before(async () => { server = await serve(); });
  after(() => server.stop());
  for (const display of ['vga', 'cga']) {
    for (const [name, steps] of Object.entries(kCases)) {
      test(`${name} (${display})`, async (t) => {
        const { page } = await newPage(t);
        const script = steps(kLayouts[display]);
        await openBook(page, server.url, display);
        await play(page, script);
        await assertScreenIs(t, page, headless(t, display, script).screen);
      });
    }
  }
});
