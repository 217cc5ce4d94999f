// The printout page that F9 shows: the picture in colour as it stood on the screen, or the
// dots a 9-pin printer would strike from the dump's bytes; Print and Download.
'use strict';

function colourbookPrintout(section, onClose) {
  const picture = section.querySelector('img');
  const styles = section.querySelectorAll('input[name="style"]');
  let made = { colour: null, dots: null };
  const printout = { open: false };

  // Colour: the picture area on white paper: colour 0 is paper, the frame colour (the
  // drawing's lines) black, every other colour as on the screen; a square stays square.
  function colourStyle(screen, border) {
    const frameColour = screen.pixels[0];
    const kScale = Math.ceil(1600 / border);
    const small = document.createElement('canvas');
    small.width = small.height = border;
    const context = small.getContext('2d');
    const area = context.createImageData(border, border);
    for (let y = 0; y < border; ++y) {
      for (let x = 0; x < border; ++x) {
        const colour = screen.pixels[(y + 1) * screen.width + x + 1];
        let rgb = [screen.rgb[3 * colour], screen.rgb[3 * colour + 1], screen.rgb[3 * colour + 2]];
        if (colour === 0) rgb = [255, 255, 255];
        else if (colour === frameColour) rgb = [0, 0, 0];
        area.data.set([rgb[0], rgb[1], rgb[2], 255], 4 * (y * border + x));
      }
    }
    context.putImageData(area, 0, 0);
    const sheet = document.createElement('canvas');
    sheet.width = sheet.height = border * kScale;
    const big = sheet.getContext('2d');
    big.imageSmoothingEnabled = false;
    big.drawImage(small, 0, 0, sheet.width, sheet.height);
    return sheet;
  }

  // Dots: the 8-dot bit images of the stream at their densities across, line feeds by the
  // line spacing set, every needle a round dot, at 360 pixels an inch.
  function dotsStyle(bytes) {
    const kDpi = 360, kDot = kDpi / 72, kMargin = kDpi / 4;
    const densities = { 0: 60, 1: 120, 2: 120, 3: 240, 4: 80, 5: 72, 6: 90, 7: 144 };
    const dots = [];
    let x = 0, y = 0, spacing = kDpi / 6, pending = spacing, width = 0;
    for (let i = 0; i < bytes.length;) {
      const c = bytes[i++];
      if (c === 0x0d) x = 0;
      else if (c === 0x0a) { x = 0; y += spacing; }
      else if (c === 0x1b && i < bytes.length) {
        const command = bytes[i++];
        if (command === 0x41) pending = bytes[i++] * kDpi / 72;       // ESC A n: n/72 inch
        else if (command === 0x32) spacing = pending;                 // ESC 2 takes it
        else if (command === 0x33) spacing = bytes[i++] * kDpi / 216; // ESC 3 n
        else if (command === 0x30) spacing = kDpi / 8;
        else if (command === 0x2a) {                                  // ESC * m nL nH
          const mode = bytes[i], columns = bytes[i + 1] + 256 * bytes[i + 2];
          i += 3;
          const step = kDpi / (densities[mode] || 60);
          for (let column = 0; column < columns && i < bytes.length; ++column, ++i) {
            for (let bit = 0; bit < 8; ++bit)
              if (bytes[i] & (0x80 >> bit)) dots.push(x + column * step, y + bit * kDot);
          }
          x += columns * step;
          width = Math.max(width, x);
        }
      }
    }
    const sheet = document.createElement('canvas');
    sheet.width = Math.ceil(width + 2 * kMargin);
    sheet.height = Math.ceil(y + 8 * kDot + 2 * kMargin);
    const context = sheet.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, sheet.width, sheet.height);
    context.fillStyle = '#000';
    context.beginPath();
    for (let d = 0; d < dots.length; d += 2) {
      const cx = kMargin + dots[d] + kDot / 2, cy = kMargin + dots[d + 1] + kDot / 2;
      context.moveTo(cx + kDot * 0.6, cy);
      context.arc(cx, cy, kDot * 0.6, 0, 2 * Math.PI);
    }
    context.fill();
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

  // The picture area's side from the dump's bit-image width (the frame's two columns more).
  function pictureSide(bytes, screen) {
    for (let i = 0; i + 4 < bytes.length; ++i)
      if (bytes[i] === 0x1b && bytes[i + 1] === 0x2a) return bytes[i + 3] + 256 * bytes[i + 4] - 2;
    return screen.width >= 640 ? 396 : 198;
  }

  printout.show = function (bytes, screen) {
    made = { colour: colourStyle(screen, pictureSide(bytes, screen)), dots: dotsStyle(bytes) };
    section.dataset.bytes = String(bytes.length);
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
