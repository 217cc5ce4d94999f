// The printout page that F9 shows: the picture in colour as it stood on the screen, or the
// dots a 9-pin printer would strike from the dump's bytes, both as the book prints them
// through the spooler; Print and Download.
'use strict';

function colourbookPrintout(section, onClose) {
  const picture = section.querySelector('img');
  const styles = section.querySelectorAll('input[name="style"]');
  let made = { colour: null, dots: null };
  const printout = { open: false };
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
    made[kStyles[style]] = kStyles[style] === 'colour' ? enlarged(sheet) : sheet;
  };

  function enlarged(small) {
    const scale = Math.ceil(kColourPixels / Math.max(small.width, small.height));
    const sheet = document.createElement('canvas');
    sheet.width = small.width * scale;
    sheet.height = small.height * scale;
    const context = sheet.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(small, 0, 0, sheet.width, sheet.height);
    return sheet;
  }

  function chosenStyle() {
    for (const style of styles) if (style.checked) return style.value;
    return 'colour';
  }

  function showStyle() {
    const sheet = made[chosenStyle()];
    picture.src = sheet.toDataURL('image/png');
    picture.dataset.style = chosenStyle();
  }

  // After both sheets of a dump of `size` bytes were taken.
  printout.show = function (size) {
    section.dataset.bytes = String(size);
    showStyle();
    section.hidden = false;
    printout.open = true;
  };

  printout.close = function () {
    section.hidden = true;
    printout.open = false;
    onClose();
  };

  for (const style of styles) style.addEventListener('change', showStyle);
  section.querySelector('#print').addEventListener('click', function () { window.print(); });
  section.querySelector('#back').addEventListener('click', printout.close);
  section.querySelector('#download').addEventListener('click', function () {
    made[chosenStyle()].toBlob(function (blob) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'colourbook-' + chosenStyle() + '.png';
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }, 'image/png');
  });

  return printout;
}
