// The keys a tablet has not got: a bar of the book's keys under the screen, shown on a
// device whose pointer is a finger or once a finger touches the page, and the system's
// keyboard for a picture code.
'use strict';

function colourbookTouchKeys(bar, pressKey, onShown) {
  const typing = bar.querySelector('#typing');

  function show() {
    if (!bar.hidden) return;
    bar.hidden = false;
    onShown();
  }
  if (window.matchMedia('(pointer: coarse)').matches) show();
  window.addEventListener('pointerdown', function (event) {
    if (event.pointerType === 'touch') show();
  }, true);

  for (const button of bar.querySelectorAll('button')) {
    // A button never takes the focus, so a keyboard's Enter or blank goes to the book.
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
    button.addEventListener('click', function () {
      if (button.dataset.key) pressKey(button.dataset.key);
      else typing.focus();
    });
  }
  // What the system's keyboard types; its keys with names come through keydown instead.
  typing.addEventListener('input', function () {
    for (const character of typing.value) pressKey(character);
    typing.value = '';
  });
}
