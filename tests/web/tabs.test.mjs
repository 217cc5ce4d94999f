// Two tabs of one browser saving pictures: neither loses what the other saved.
import { describe } from 'node:test';
import { assertScreenIs, continuing, headless, kKeyboardFill, newPage, openBook, play, serve, test }
  from './support.mjs';

// Two different colourings of a picture, each begun anew.
const kFills = {
  A: kKeyboardFill,
  B: ['key Down 2', ...kKeyboardFill],
};
const saving = (code, fill) => ['type n', `type ${code}`, 'type y', ...kFills[fill], 'key F10'];

// In a fresh tab of the same browser: every picture continues as `expected` says it was
// last saved ({code: fill}).
async function assertSaved(t, context, url, expected) {
  const page = await context.newPage();
  for (const [code, fill] of Object.entries(expected)) {
    await openBook(page, url, 'vga');
    await play(page, continuing(code));
    await assertScreenIs(t, page, headless(t, 'vga', [...saving(code, fill), ...continuing(code)]).screen,
      `picture ${code}`);
  }
}

describe('two tabs saving lose nothing', { concurrency: 4 }, () => {
  // Tab 2 is opened first; each step is [tab, code, fill].
  const kCases = {
    'different pictures, the later tab first': [[[1, '2', 'A'], [2, '1', 'A']], { 1: 'A', 2: 'A' }],
    'different pictures, the earlier tab first': [[[2, '1', 'B'], [1, '2', 'A']], { 1: 'B', 2: 'A' }],
    'the same picture, the later tab last': [[[2, '1', 'A'], [1, '1', 'B']], { 1: 'B' }],
    'the same picture, the earlier tab last': [[[1, '1', 'B'], [2, '1', 'A']], { 1: 'A' }],
    'a picture improved while the other tab saves another': [
      [[1, '1', 'A'], [2, '3', 'A'], [1, '1', 'B'], [2, '3', 'B']], { 1: 'B', 3: 'B' }],
  };
  for (const [name, [steps, expected]] of Object.entries(kCases)) {
    test(name, async (t) => {
      const server = await serve(t);
      const { context, page: second } = await newPage(t);
      await openBook(second, server.url, 'vga');
      const first = await context.newPage();
      await openBook(first, server.url, 'vga');
      const tabs = { 1: first, 2: second };
      // A person types into the tab in front; Chromium slows the timers of the one behind.
      for (const [tab, code, fill] of steps) {
        await tabs[tab].bringToFront();
        await play(tabs[tab], saving(code, fill));
      }
      await assertSaved(t, context, server.url, expected);
    });
  }
});
