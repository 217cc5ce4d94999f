// The keys a tablet has not got: a bar of every key the book uses beside or under the screen,
// shown on a device whose pointer is a finger or once a finger touches the page, and the
// system's keyboard for a picture code. The arrows repeat while held, as a held key does.
'use strict';

function colourbookTouchKeys(bar, pressKey, onShown) {
  const typing = bar.querySelector('#typing');
  const kRepeatAfterMs = 400, kRepeatEveryMs = 60;

  // A Hebrew keyboard's letter is the Latin letter on the same key (ש is A), as the book
  // takes the keys of a physical Hebrew keyboard.
  const kHebrewKeys = {
    'ש': 'a', 'נ': 'b', 'ב': 'c', 'ג': 'd', 'ק': 'e', 'כ': 'f', 'ע': 'g', 'י': 'h', 'ן': 'i',
    'ח': 'j', 'ל': 'k', 'ך': 'l', 'צ': 'm', 'מ': 'n', 'ם': 'o', 'פ': 'p', 'ר': 'r',
    'ד': 's', 'א': 't', 'ו': 'u', 'ה': 'v', 'ס': 'x', 'ט': 'y', 'ז': 'z',
  };

  function show() {
    if (!bar.hidden) return;
    bar.hidden = false;
    onShown();
  }
  if (window.matchMedia('(pointer: coarse)').matches) show();
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch') show();
  }, true);

  let repeating = null;
  function stopRepeat() {
    if (repeating === null) return;
    clearTimeout(repeating.timer);
    clearInterval(repeating.interval);
    repeating = null;
  }

  for (const button of bar.querySelectorAll('button')) {
    // A button never takes the focus, so a keyboard's Enter or blank goes to the book.
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      if (!('repeat' in button.dataset)) return;
      stopRepeat();
      pressKey(button.dataset.key);
      const again = function () { pressKey(button.dataset.key); };
      repeating = { timer: setTimeout(function () {
        if (repeating) repeating.interval = setInterval(again, kRepeatEveryMs);
      }, kRepeatAfterMs), interval: null };
    });
    if ('repeat' in button.dataset) {
      for (const end of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(end, stopRepeat);
      continue;
    }
    button.addEventListener('click', function () {
      if (button.dataset.key) pressKey(button.dataset.key);
      else typing.focus();
    });
  }
  // What the system's keyboard types; its keys with names come through keydown instead.
  // Once a code is typed the field lets go, and the system's keyboard goes away.
  typing.addEventListener('input', function () {
    let typed = false;
    for (const character of typing.value) typed = pressKey(kHebrewKeys[character] || character) || typed;
    typing.value = '';
    if (typed) typing.blur();
  });
}
