// The page on a touch screen: fingers on the book, the bar of keys, the system keyboard.
import assert from 'node:assert/strict';
import { assertScreenIs, canvasDifference, click, escp2png, headless, kKeyboardFill, kKeyboardStart, kLayouts, kMouseStart,
  newPage, openBook, play, serve, settle, test } from './support.mjs';

// A finger through Chromium's touch input, which the page sees as touch Pointer Events.
function fingers(page, context) {
  let cdp = null;
  const touch = async (type, points = []) => {
    cdp ??= await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(({ x, y }, id) => ({ x, y, id })) });
  };
  return {
    tap: async (at) => { await touch('touchStart', [at]); await touch('touchEnd'); },
    // A second finger comes down elsewhere while the first draws, and is ignored.
    hold: async (at) => {
      await touch('touchStart', [at]);
      await page.waitForFunction(() => colourbook.finger() === 'drawing');
      const other = { x: at.x + 150, y: at.y + 150 };
      await touch('touchStart', [at, other]);
      await touch('touchMove', [at, { x: other.x + 20, y: other.y }]);
      await touch('touchEnd', [at]);
      await touch('touchEnd');
    },
  };
}

test('a tap fills like a click and a held finger draws like the right button', async (t) => {
  const server = await serve(t);
  for (const display of ['vga', 'cga']) {
    const l = kLayouts[display];
    const { context, page } = await newPage(t, { hasTouch: true, viewport: { width: 1024, height: 768 } });
    await openBook(page, server.url, display);
    const script = [...kMouseStart, `tap ${l.swatch(4).join(' ')}`, `tap ${l.inside.join(' ')}`,
      `hold ${l.pencil.join(' ')}`];
    await play(page, script, fingers(page, context));
    const oracle = script.flatMap((step) => {
      const [verb, x, y] = step.split(' ');
      if (verb === 'tap') return click([x, y]);
      if (verb === 'hold') return click([x, y], 'right');
      return [step];
    });
    await assertScreenIs(t, page, headless(t, display, oracle).screen);
  }
});

// The bar's key for a step of a headless script: its buttons, and the system keyboard for
// typed text.
async function tapKeys(page, steps) {
  const names = { Esc: 'Escape', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight' };
  for (const step of steps) {
    const [verb, name, count] = step.split(' ');
    if (verb === 'type' && (name === 'y' || name === 'n')) {
      await page.locator(`#keys button[data-key="${name}"]`).tap();
    } else if (verb === 'type') {
      await page.locator('#type').tap();
      await page.locator('#typing').fill(name);
    } else {
      for (let i = 0; i < Number(count || 1); ++i) await page.locator(`#keys button[data-key="${names[name] || name}"]`).tap();
    }
    await settle(page);
  }
}

test('a tablet answers, chooses and colours by keys with the bar and the system keyboard', async (t) => {
  const server = await serve(t);
  // The code typed on the system keyboard, and what the book is given for it: a Hebrew
  // keyboard's letter is the Latin one on its key.
  for (const [typed, code, then] of [['1', '1', ['key F1']], ['ש', 'a', []], ['1', '1', kKeyboardFill]]) {
    const { page } = await newPage(t, { hasTouch: true });
    await openBook(page, server.url, 'vga');
    assert.equal(await page.locator('#keys').isVisible(), true, 'no bar on a touch screen');
    await tapKeys(page, ['type n', `type ${typed}`]);
    assert.notEqual(await page.evaluate(() => document.activeElement?.id), 'typing', 'the code field keeps the focus');
    await tapKeys(page, ['type y', ...then]);
    await assertScreenIs(t, page, headless(t, 'vga', ['type n', `type ${code}`, 'type y', ...then]).screen, typed);
  }
});

test('with the mouse, a tap on a title chooses its picture', async (t) => {
  const server = await serve(t);
  // The right half of the second title line offers picture 2, the left half of the third
  // picture 18 (I); the CGA's lines are half as high and its letters half as wide.
  for (const [display, at] of [['vga', [450, 70]], ['cga', [60, 42]]]) {
    const { context, page } = await newPage(t, { hasTouch: true, viewport: { width: 1024, height: 768 } });
    await openBook(page, server.url, display);
    await play(page, ['type y', `tap ${at.join(' ')}`, 'type y'], fingers(page, context));
    await assertScreenIs(t, page, headless(t, display, ['type y', ...click(at), 'type y']).screen, display);
    // Not the screen of a code never given (picture 0, "file not found").
    const unchosen = headless(t, display, ['type y', 'type y', 'type y']).screen;
    assert.notEqual((await canvasDifference(page, unchosen)).differ, 0, 'the tap chose nothing');
  }
});

test('an arrow of the bar held repeats like a held key, and stops when let go', async (t) => {
  const server = await serve(t);
  const { context, page } = await newPage(t, { hasTouch: true });
  await openBook(page, server.url, 'vga');
  await tapKeys(page, [...kKeyboardStart, 'key F2', 'key F3']);
  await page.evaluate(() => {
    window.rights = 0;
    const push = colourbook.events.push;
    colourbook.events.push = function (event) {
      if (event[0] === 2 && event[1] === 0x4d) ++window.rights;
      return push.call(this, event);
    };
  });
  const box = await page.locator('#keys button[data-key="ArrowRight"]').boundingBox();
  const cdp = await context.newCDPSession(page);
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await page.waitForFunction(() => window.rights >= 3);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const letGo = await page.evaluate(() => window.rights);
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.rights), letGo, 'it went on after the finger lifted');
  await settle(page);
});
