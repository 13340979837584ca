// The notice pages: the program names the pilot's language ("?lang=ENG"); the lines of the
// other languages go. Without it (or without scripts) every line stays.
(function () {
  var lang = new URLSearchParams(location.search).get('lang');
  if (!lang || !document.querySelector('[data-lang="' + lang + '"]')) return;
  document.querySelectorAll('[data-lang]').forEach(function (line) {
    if (line.getAttribute('data-lang') !== lang) line.style.display = 'none';
  });
})();
