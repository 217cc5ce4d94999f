// The printout page that F9 shows: the picture in colour as it stood on the screen, or the
// dots a 9-pin printer would strike from the dump's bytes, both as the book prints them
// through the spooler; Print, Download and (where the browser shares files) Share. The
// printout is a history entry, so Back closes it; closing lets go of its sheets.
'use strict';

function colourbookPrintout(section, onClose) {
  const picture = section.querySelector('img');
  const styles = section.querySelectorAll('input[name="style"]');
  const share = section.querySelector('#share');
  let made = { colour: null, dots: null };
  let shownUrl = null;
  const printout = { open: false, pictureCode: '' };
  const kStyles = ['colour', 'dots'];  // the numbers src/printing/page/page_printer.cpp gives them
  const kColourPixels = 1600;          // the colour sheet's side at least

  // A sheet as the book's printer code makes it (src/printing/page/page_printer.cpp), 3 bytes a pixel; an
  // empty one is blank paper. The colour picture comes at one pixel a screen pixel, so it is
  // enlarged without smoothing: printed or downloaded, its pixels stay sharp squares.
  printout.takeSheet = function (style, rgb, width, height) {
    const sheet = document.createElement('canvas');
    sheet.width = Math.max(width, 1);
    sheet.height = Math.max(height, 1);
    const context = sheet.getContext('2d');
    const image = context.createImageData(sheet.width, sheet.height);
    const data = image.data;
    data.fill(255);
    for (let from = 0, to = 0; from < rgb.length; from += 3, to += 4) {
      data[to] = rgb[from];
      data[to + 1] = rgb[from + 1];
      data[to + 2] = rgb[from + 2];
    }
    context.putImageData(image, 0, 0);
    made[kStyles[style]] = kStyles[style] === 'colour' ? enlarged(sheet, sheet) : sheet;
  };

  // `small` drawn onto `into` at a whole number of pixels a pixel (onto a new canvas when
  // `into` is `small` itself); `small` is let go.
  function enlarged(small, into) {
    const scale = Math.ceil(kColourPixels / Math.max(small.width, small.height));
    const sheet = into === small ? document.createElement('canvas') : into;
    sheet.width = small.width * scale;
    sheet.height = small.height * scale;
    const context = sheet.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(small, 0, 0, sheet.width, sheet.height);
    small.width = small.height = 0;
    return sheet;
  }

  function chosenStyle() {
    for (const style of styles) if (style.checked) return style.value;
    return 'colour';
  }

  function showStyle() {
    const style = chosenStyle();
    made[style].toBlob(function (blob) {
      if (!printout.open || chosenStyle() !== style) return;
      if (shownUrl) URL.revokeObjectURL(shownUrl);
      shownUrl = URL.createObjectURL(blob);
      picture.src = shownUrl;
      picture.dataset.style = style;
    }, 'image/png');
  }

  function two(number) { return String(number).padStart(2, '0'); }

  // colourbook-<code>-<yyyy-mm-dd-hhmm>-<style>.png
  function fileName(style) {
    const now = new Date();
    const when = now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate()) + '-' +
      two(now.getHours()) + two(now.getMinutes());
    const code = printout.pictureCode ? printout.pictureCode + '-' : '';
    return 'colourbook-' + code + when + '-' + style + '.png';
  }

  function sheetFile(then) {
    const style = chosenStyle();
    made[style].toBlob(function (blob) {
      then(new File([blob], fileName(style), { type: 'image/png' }));
    }, 'image/png');
  }

  const canShareFiles = typeof navigator.canShare === 'function' && (function () {
    try {
      return navigator.canShare({ files: [new File([new Uint8Array(1)], 'a.png', { type: 'image/png' })] });
    } catch (error) {
      return false;
    }
  })();
  share.hidden = !canShareFiles;

  // After both sheets of a dump of `size` bytes were taken.
  printout.show = function (size) {
    section.dataset.bytes = String(size);
    section.hidden = false;
    document.body.classList.add('printout-open');
    printout.open = true;
    showStyle();
    history.pushState({ colourbookPrintout: true }, '');
  };

  // The page's own way back: Back, Esc or the bar's button. The sheets are let go.
  function hide() {
    if (!printout.open) return;
    section.hidden = true;
    document.body.classList.remove('printout-open');
    printout.open = false;
    picture.removeAttribute('src');
    delete picture.dataset.style;
    if (shownUrl) URL.revokeObjectURL(shownUrl);
    shownUrl = null;
    for (const style of kStyles) if (made[style]) made[style].width = made[style].height = 0;
    made = { colour: null, dots: null };
    onClose();
  }
  printout.close = function () {
    if (history.state && history.state.colourbookPrintout) history.back();
    else hide();
  };
  window.addEventListener('popstate', hide);

  // The browser's own Print with no printout open: the picture being coloured, as the colour
  // printout shows it, from the screen shown (colour numbers and the palette).
  printout.drawPrintSheet = function (sheet, screen, pictureSide) {
    if (!screen.pixels) return;
    const side = Math.min(pictureSide, screen.width, screen.height);
    const small = document.createElement('canvas');
    small.width = small.height = side;
    const context = small.getContext('2d');
    const image = context.createImageData(side, side);
    const frame = screen.pixels[0];
    for (let y = 0; y < side; ++y) {
      for (let x = 0; x < side; ++x) {
        const colour = screen.pixels[y * screen.width + x], to = 4 * (y * side + x);
        const rgb = colour === 0 ? [255, 255, 255] : colour === frame ? [0, 0, 0] :
          [screen.rgb[3 * colour], screen.rgb[3 * colour + 1], screen.rgb[3 * colour + 2]];
        image.data.set([rgb[0], rgb[1], rgb[2], 255], to);
      }
    }
    context.putImageData(image, 0, 0);
    enlarged(small, sheet);
  };

  for (const style of styles) style.addEventListener('change', showStyle);
  section.querySelector('#print').addEventListener('click', function () { window.print(); });
  section.querySelector('#back').addEventListener('click', printout.close);
  section.querySelector('#download').addEventListener('click', function () {
    sheetFile(function (file) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(file);
      link.download = file.name;
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    });
  });
  share.addEventListener('click', function () {
    sheetFile(function (file) {
      navigator.share({ files: [file], title: colourbookWords.shareTitle }).catch(function () {});
    });
  });

  return printout;
}
