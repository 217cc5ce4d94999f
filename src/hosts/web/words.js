// The page's own words are Hebrew; where the browser's language is not Hebrew they are
// English (data-en, data-en-label and data-en-alt in index.html). The book's own screen is
// never changed.
'use strict';

const colourbookWords = (function () {
  const languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  const hebrew = languages.some(function (language) { return /^(he|iw)\b/i.test(language); });
  const words = {
    hebrew,
    storageRead: hebrew ? 'הדפדפן הזה לא שומר ציורים: ציור שנשמר נשאר רק עד שסוגרים את הדף.' :
      'This browser does not keep the pictures: a saved picture stays only until the page is closed.',
    storageSave: hebrew ? 'הציור לא נשמר בדפדפן (אין מקום, או שהשמירה חסומה). הוא נשאר עד שסוגרים את הדף, והשמירה הבאה תנסה שוב.' :
      'The browser did not keep the picture (no room, or saving is blocked). It stays until the page is closed, and the next save tries again.',
    shareTitle: hebrew ? 'ספר צביעה' : 'colourbook',
  };
  if (!hebrew) {
    document.documentElement.lang = 'en';
    document.documentElement.dir = 'ltr';
    for (const element of document.querySelectorAll('[data-en]')) element.textContent = element.dataset.en;
    for (const element of document.querySelectorAll('[data-en-label]')) element.setAttribute('aria-label', element.dataset.enLabel);
    for (const element of document.querySelectorAll('[data-en-alt]')) element.alt = element.dataset.enAlt;
  }
  return words;
})();
