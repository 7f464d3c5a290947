// The page's text input for the game's drawn input fields (engine/platform/web_text_entry.cpp).
// The game publishes its shown fields; a tap or click on one opens this input over it at once,
// inside the tap's own event, which is what makes a phone show its keyboard. The game reads what
// is typed once a frame; Enter or Escape hands the typing back to the game.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.vhEntry = (function () {
  var input = null, fields = [], changed = false, ended = 0, shownFor = null;

  function element() {
    if (input) return input;
    input = document.createElement('input');
    input.id = 'vh-entry';
    input.setAttribute('enterkeyhint', 'done');
    input.style.cssText = 'position:fixed;display:none;box-sizing:border-box;margin:0;z-index:2;' +
      'border:2px solid #7fb2ff;border-radius:4px;background:#10141d;color:#f2f2f2;padding:0 8px;' +
      'outline:none;font-family:sans-serif';
    input.addEventListener('input', function () { changed = true; });
    input.addEventListener('keydown', function (e) {
      e.stopPropagation(); // the game's own key handling would type it twice
      if ((e.key === 'Enter' || e.key === 'Escape') && !e.isComposing) {
        e.preventDefault();
        ended = e.key === 'Enter' ? 1 : 2;
      }
    });
    input.addEventListener('keypress', function (e) { e.stopPropagation(); });
    input.addEventListener('keyup', function (e) { e.stopPropagation(); });
    document.body.appendChild(input);
    return input;
  }

  // The field's rectangle (drawable pixels, y up) in the page's CSS pixels.
  function place(f) {
    var c = Module.canvas.getBoundingClientRect();
    var sx = c.width / f.screen[0], sy = c.height / f.screen[1];
    var left = c.left + f.rect[0] * sx, top = c.top + (f.screen[1] - f.rect[3]) * sy;
    var h = (f.rect[3] - f.rect[1]) * sy, el = element();
    el.style.left = left + 'px';
    el.style.top = top + 'px';
    el.style.width = (f.rect[2] - f.rect[0]) * sx + 'px';
    el.style.height = h + 'px';
    // 16 px at least: a phone zooms the page into a smaller one.
    el.style.fontSize = Math.max(16, Math.round(h * 0.5)) + 'px';
  }

  function configure(f) {
    var el = element(), name = f.type === 'Name', digits = f.type === 'IntegerNumber';
    el.type = 'text';
    el.inputMode = digits ? 'numeric' : 'text';
    el.autocomplete = 'off';
    el.spellcheck = !name && !digits;
    el.setAttribute('autocorrect', name || digits ? 'off' : 'on');
    el.setAttribute('autocapitalize', name || digits ? 'off' : 'sentences');
    if (digits) el.setAttribute('pattern', '[0-9]*'); else el.removeAttribute('pattern');
    if (f.limit > 0) el.maxLength = f.limit; else el.removeAttribute('maxlength');
  }

  function open(f, keep) {
    var el = element(), same = shownFor && shownFor.rect.join() === f.rect.join();
    place(f);
    configure(f);
    if (!(keep || same) || el.style.display === 'none') {
      el.value = f.text;
      changed = false;
      ended = 0;
    }
    el.style.display = 'block';
    shownFor = f;
    if (document.activeElement !== el) el.focus({ preventScroll: true });
  }

  function fieldAt(clientX, clientY) {
    var c = Module.canvas.getBoundingClientRect();
    for (var i = fields.length - 1; i >= 0; i--) {
      var f = fields[i];
      var x = (clientX - c.left) * f.screen[0] / c.width;
      var y = (c.bottom - clientY) * f.screen[1] / c.height;
      if (x >= f.rect[0] && x < f.rect[2] && y >= f.rect[1] && y < f.rect[3]) return f;
    }
    return null;
  }

  function tapped(x, y, e) {
    var f = fieldAt(x, y);
    if (!f) return;
    open(f, false);
    if (e.cancelable) e.preventDefault(); // no mouse copy of the tap to take the focus away
  }

  function listen() {
    var c = Module.canvas;
    c.addEventListener('touchend', function (e) {
      var t = e.changedTouches[0];
      if (t) tapped(t.clientX, t.clientY, e);
    }, { passive: false });
    c.addEventListener('mouseup', function (e) { tapped(e.clientX, e.clientY, e); });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', listen);
  else listen();

  return {
    fields: function (json) { fields = JSON.parse(json); },
    shown: function () { return fields; },
    open: function (json) { var f = JSON.parse(json); open(f, f.keep); },
    set: function (text) { element().value = text; changed = false; },
    take: function () {
      if (!changed) return null;
      changed = false;
      return element().value;
    },
    ended: function () { return ended; },  // 1 Enter, 2 Escape
    close: function () {
      if (!input) return;
      var had = document.activeElement === input;
      input.style.display = 'none';
      shownFor = null;
      ended = 0;
      changed = false;
      if (had) { input.blur(); Module.canvas.focus({ preventScroll: true }); }
    },
    element: element
  };
})();
