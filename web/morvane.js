// The page: the desktop's main window and About window in a browser, around the core and the
// codec compiled to WebAssembly (morvane_core.js). A pane holds 8-bit codes as the
// characters U+0000-U+00FF, with "\n" for the line break 13, 10 and a stand-in for a lone 13
// or 10; every text that comes in or goes out passes through the codec.
'use strict';

(() => {
  const CHUNK = 8192;
  const FAST_MINIMUM = 4096;
  // A text area takes most of a second a key at 1 MiB (its layout, not the page's work): a
  // pane above this many characters is shown without editing; it converts, copies, saves
  // and is replaced by paste and drops as a whole.
  const EDIT_LIMIT = 256 * 1024;
  const HISTORY_LENGTH = 200;
  const UTF16 = new TextDecoder('utf-16le');

  // The module's functions on JavaScript strings.
  class Core {
    constructor(module) {
      this.m = module;
      module._morvane_start();
    }

    put(text) {
      const at = this.m._morvane_input(text.length);
      const units = new Uint16Array(this.m.HEAPU16.buffer, at, text.length);
      for (let i = 0; i < text.length; ++i) units[i] = text.charCodeAt(i);
    }

    output() {
      const units = new Uint16Array(this.m.HEAPU16.buffer, this.m._morvane_output(), this.m._morvane_output_length());
      // The browser's own decoder is several times faster than String.fromCharCode, but it
      // would replace a lone surrogate: only well-formed text takes that way.
      if (units.length > FAST_MINIMUM && this.m._morvane_output_is_well_formed()) return UTF16.decode(units);
      return stringOfUnits(units);
    }

    convert(codes, direction) {
      this.put(codes);
      this.m._morvane_convert(direction);
      return this.output();
    }

    codesFromForeign(text, codePage) {
      this.put(text);
      this.m._morvane_codes_from_foreign(codePage);
      return this.output();
    }

    foreignFromCodes(codes, codePage) {
      this.put(codes);
      this.m._morvane_foreign_from_codes(codePage);
      return this.output();
    }

    bytesOfCodes(codes, codePage) {
      this.put(codes);
      this.m._morvane_bytes_of_codes(codePage);
      return new Uint8Array(this.m.HEAPU8.buffer, this.m._morvane_bytes_data(), this.m._morvane_bytes_length()).slice();
    }

    // The text area's text for codes and its stand-ins: places and the codes they stand for.
    shownFromCodes(codes) {
      this.put(codes);
      this.m._morvane_shown_from_codes();
      return this.shownOutput();
    }

    codesFromShown(text, standIns) {
      this.putShown(text, standIns);
      this.m._morvane_codes_from_shown();
      return this.output();
    }

    // A text area's text converted into what the other one shows.
    convertShown(text, standIns, direction) {
      this.putShown(text, standIns);
      this.m._morvane_convert_shown(direction);
      return this.shownOutput();
    }

    putShown(text, standIns) {
      this.put(text);
      const flat = new Uint32Array(this.m.HEAPU32.buffer, this.m._morvane_stand_ins_input(standIns.length), standIns.length * 2);
      for (let i = 0; i < standIns.length; ++i) {
        flat[2 * i] = standIns.places[i];
        flat[2 * i + 1] = standIns.codes[i];
      }
    }

    shownOutput() {
      const text = this.output();
      const count = this.m._morvane_stand_ins_output_count();
      const flat = new Uint32Array(this.m.HEAPU32.buffer, this.m._morvane_stand_ins_output(), count * 2);
      const standIns = new StandIns();
      for (let i = 0; i < count; ++i) standIns.push(flat[2 * i], flat[2 * i + 1]);
      return { text, standIns };
    }

    codeOfShown(character, standsFor) {
      return this.m._morvane_code_of_shown(character, standsFor || 0);
    }

    codePageOfLocale(locale) {
      const name = String(locale || '').replace(/-/g, '_').replace(/[^\x20-\x7e]/g, '');
      const at = this.m._morvane_bytes(name.length + 1);
      const bytes = new Uint8Array(this.m.HEAPU8.buffer, at, name.length + 1);
      for (let i = 0; i < name.length; ++i) bytes[i] = name.charCodeAt(i);
      bytes[name.length] = 0;
      return this.m._morvane_code_page_of_locale();
    }

    codePages() {
      const pages = [];
      for (let i = 0; i < this.m._morvane_code_page_count(); ++i) pages.push(this.m._morvane_code_page(i));
      return pages;
    }
  }

  function stringOfUnits(units) {
    const parts = [];
    for (let at = 0; at < units.length; at += CHUNK) {
      parts.push(String.fromCharCode.apply(null, units.subarray(at, at + CHUNK)));
    }
    return parts.join('');
  }

  // A file's bytes as codes: byte k is code k.
  function codesOfBytes(bytes) {
    return stringOfUnits(bytes);
  }

  // The stand-ins of a text area: where they are and the code each stands for, in the order
  // of their places.
  class StandIns {
    constructor() {
      this.places = [];
      this.codes = [];
    }

    get length() { return this.places.length; }

    push(place, code) {
      this.places.push(place);
      this.codes.push(code);
    }

    // The first index whose place is at or after `place`.
    lowerBound(place) {
      let low = 0;
      let high = this.places.length;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (this.places[middle] < place) low = middle + 1; else high = middle;
      }
      return low;
    }

    codeAt(place) {
      const i = this.lowerBound(place);
      return i < this.places.length && this.places[i] === place ? this.codes[i] : 0;
    }

    // Those in [start, end), with places counted from start.
    slice(start, end) {
      const part = new StandIns();
      for (let i = this.lowerBound(start); i < this.places.length && this.places[i] < end; ++i) {
        part.push(this.places[i] - start, this.codes[i]);
      }
      return part;
    }

    // The text [start, end) became `inserted`, whose own stand-ins are given.
    replace(start, end, insertedLength, inserted) {
      const first = this.lowerBound(start);
      const last = this.lowerBound(end);
      const shift = insertedLength - (end - start);
      const tailPlaces = this.places.slice(last).map((place) => place + shift);
      const tailCodes = this.codes.slice(last);
      this.places.length = first;
      this.codes.length = first;
      for (let i = 0; i < inserted.length; ++i) this.push(inserted.places[i] + start, inserted.codes[i]);
      this.places.push(...tailPlaces);
      this.codes.push(...tailCodes);
    }
  }

  // One of the two panes, txtProg(1) or txtProg(2): a text area and its stand-ins.
  class Pane {
    constructor(page, area) {
      this.page = page;
      this.area = area;
      this.standIns = new StandIns();
      this.shown = area.value;
      this.ownInsertion = null;
      this.edited = false;
      // The texts the pane has held, with their stand-ins: the text area's own undo and
      // redo bring back a text, and with it these.
      this.history = [];
      area.addEventListener('input', (event) => this.changed(event.inputType));
      area.addEventListener('paste', (event) => this.paste(event));
      area.addEventListener('copy', (event) => this.copy(event, false));
      area.addEventListener('cut', (event) => this.copy(event, true));
      area.addEventListener('dragstart', (event) => this.dragOut(event));
    }

    get core() { return this.page.core; }

    setCodes(codes) {
      this.setShown(this.core.shownFromCodes(codes));
    }

    setShown(shown) {
      this.edited = true;
      this.area.value = shown.text;
      this.standIns = shown.standIns;
      this.shown = shown.text;
      this.remember();
      this.limitEditing();
    }

    limitEditing() {
      const tooLarge = this.area.value.length > EDIT_LIMIT;
      if (tooLarge === this.area.readOnly) return;
      this.area.readOnly = tooLarge;
      if (tooLarge) this.page.setStatus('a program this large is shown without editing');
    }

    codes() {
      return this.core.codesFromShown(this.area.value, this.standIns);
    }

    codesOf(start, end) {
      return this.core.codesFromShown(this.area.value.slice(start, end), this.standIns.slice(start, end));
    }

    // The code after the caret, as the status line shows it.
    codeAfterCaret() {
      const text = this.area.value;
      const place = this.area.selectionStart;
      if (place >= text.length) return '0';
      const point = text.codePointAt(place);
      const code = point > 0xFFFF ? point : this.core.codeOfShown(point, this.standIns.codeAt(place));
      return code <= 0xFF ? String(code) : 'U+' + code.toString(16).toUpperCase().padStart(4, '0');
    }

    // An edit by the user or by the browser: what it inserted is other programs' text,
    // unless the page inserted it itself.
    changed(inputType = '') {
      this.edited = true;
      const before = this.shown;
      const after = this.area.value;
      if (inputType.startsWith('history') && this.restore(after)) return;
      // Where equal characters make the edit ambiguous, the caret (after what was inserted)
      // says where it was, so that a stand-in and a like character from elsewhere keep
      // their order.
      const caret = Math.min(this.area.selectionEnd, after.length);
      let tail = 0;
      const tailLimit = Math.min(before.length, after.length - caret);
      while (tail < tailLimit &&
             before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)) ++tail;
      const limit = Math.min(before.length, after.length) - tail;
      let start = 0;
      while (start < limit && before.charCodeAt(start) === after.charCodeAt(start)) ++start;
      const oldEnd = before.length - tail;
      const newEnd = after.length - tail;
      const inserted = after.slice(start, newEnd);
      let shown = this.ownInsertion;
      this.ownInsertion = null;
      if (shown === null || shown.text !== inserted) {
        // Other programs' text, or typed: it takes codes as a paste does.
        shown = this.core.shownFromCodes(this.core.codesFromForeign(inserted, this.page.codePage()));
        if (shown.text !== inserted) this.area.setRangeText(shown.text, start, newEnd, 'end');
      }
      this.standIns.replace(start, oldEnd, shown.text.length, shown.standIns);
      this.joinLoneBreaks(start + shown.text.length);
      this.joinLoneBreaks(start);
      this.shown = this.area.value;
      this.remember();
      this.limitEditing();
    }

    remember() {
      const last = this.history[this.history.length - 1];
      if (last && last.text === this.shown) return;
      const standIns = this.standIns.slice(0, Infinity);
      this.history.push({ text: this.shown, standIns });
      if (this.history.length > HISTORY_LENGTH) this.history.shift();
    }

    restore(text) {
      for (let i = this.history.length - 1; i >= 0; --i) {
        if (this.history[i].text !== text) continue;
        this.standIns = this.history[i].standIns.slice(0, Infinity);
        this.shown = text;
        this.limitEditing();
        return true;
      }
      return false;
    }

    // An edit that brings a lone 13 and a lone 10 together (at `place`, one on each side)
    // makes them a line break, as the codes 13, 10 are.
    joinLoneBreaks(place) {
      if (place < 1 || this.standIns.codeAt(place - 1) !== 13 || this.standIns.codeAt(place) !== 10) return;
      const caret = this.area.selectionEnd;
      this.area.setRangeText('\n', place - 1, place + 1);
      this.standIns.replace(place - 1, place + 1, 1, new StandIns());
      const moved = caret > place ? caret - 1 : caret;
      this.area.setSelectionRange(moved, moved);
    }

    // Codes in place of the selection, as typing them would (so undo takes them back).
    insertCodes(codes) {
      const shown = this.core.shownFromCodes(codes);
      this.area.focus();
      this.ownInsertion = shown;
      const done = shown.text.length > 0
        ? document.execCommand('insertText', false, shown.text)
        : document.execCommand('delete', false);
      if (!done) {
        this.area.setRangeText(shown.text, this.area.selectionStart, this.area.selectionEnd, 'end');
        this.changed();
      }
      this.ownInsertion = null;
    }

    paste(event) {
      if (!event.clipboardData) return;
      event.preventDefault();
      const codes = this.core.codesFromForeign(event.clipboardData.getData('text/plain'), this.page.codePage());
      if (this.area.readOnly) {
        this.setCodes(codes);
        return;
      }
      this.insertCodes(codes);
    }

    selectedText() {
      const { selectionStart: start, selectionEnd: end } = this.area;
      return start === end ? null : this.core.foreignFromCodes(this.codesOf(start, end), this.page.codePage());
    }

    copy(event, cut) {
      const text = this.selectedText();
      if (text === null || !event.clipboardData) return;
      event.preventDefault();
      event.clipboardData.setData('text/plain', text);
      if (cut && !this.area.readOnly) this.insertCodes('');
    }

    // A drag out of a pane offers a copy of the selection as other programs' text.
    dragOut(event) {
      const text = this.selectedText();
      if (text === null) return;
      event.dataTransfer.setData('text/plain', text);
      event.dataTransfer.effectAllowed = 'copy';
      this.page.dragFrom = this;
    }
  }

  const CODE_PAGE_NAMES = {
    874: 'Thai', 1250: 'Central European', 1251: 'Cyrillic', 1252: 'Western', 1253: 'Greek',
    1254: 'Turkish', 1255: 'Hebrew', 1256: 'Arabic', 1257: 'Baltic', 1258: 'Vietnamese',
  };

  class Page {
    constructor(core) {
      this.core = core;
      this.dragFrom = null;
      const $ = (id) => document.getElementById(id);
      this.form = $('frmConvert');
      this.txtProg = [null, new Pane(this, $('txtProg1')), new Pane(this, $('txtProg2'))];
      this.CmbTo = $('CmbTo');
      this.CmbCodePage = $('CmbCodePage');
      this.LblStatus = $('LblStatus');
      this.frmInfo = $('frmInfo');
      this.fillCodePages();
      this.wire($);
      // Start-up: the first direction and its fonts, then the clipboard's text where the
      // browser lets the page read it without asking.
      this.CmbTo.selectedIndex = 0;
      this.CmbTo_Click();
      this.readStartUpClipboard().then(() => this.form.classList.add('ready'));
    }

    codePage() { return Number(this.CmbCodePage.value); }

    fillCodePages() {
      const preferred = this.core.codePageOfLocale((navigator.languages && navigator.languages[0]) || navigator.language);
      for (const page of this.core.codePages()) {
        const option = new Option(`${page} ${CODE_PAGE_NAMES[page] || ''}`.trim(), String(page));
        this.CmbCodePage.add(option);
      }
      this.CmbCodePage.value = String(preferred);
    }

    wire($) {
      const status = (caption) => () => this.setStatus(caption);
      $('CmdConvert').addEventListener('click', () => this.CmdConvert_Click());
      $('CmdConvert').addEventListener('mousemove', status('click to convert the program'));
      $('CmdAbout').addEventListener('click', () => this.CmdAbout_Click());
      $('CmdAbout').addEventListener('mousemove', status('About the program'));
      this.CmbTo.addEventListener('change', () => this.CmbTo_Click());
      this.CmbTo.addEventListener('focus', status('select the file format you have and you want to convert to'));
      this.form.addEventListener('mousemove', (event) => { if (event.target === this.form) this.setStatus(''); });
      $('Frame1').addEventListener('mousemove', (event) => { if (event.target === $('Frame1')) this.setStatus(''); });
      for (const index of [1, 2]) {
        const area = this.txtProg[index].area;
        area.addEventListener('keyup', () => this.showCodeAfterCaret(index));
        area.addEventListener('mouseup', () => this.showCodeAfterCaret(index));
      }
      $('CmdPaste').addEventListener('click', () => this.CmdPaste_Click());
      $('CmdPaste').addEventListener('mousemove', status('replace the original program with the clipboard\'s text'));
      $('CmdOpen').addEventListener('click', () => $('FileOpen').click());
      $('CmdOpen').addEventListener('mousemove', status('open a program file as the original program'));
      $('FileOpen').addEventListener('change', (event) => {
        const file = event.target.files[0];
        if (file) this.loadFile(file);
        event.target.value = '';
      });
      $('CmdCopy').addEventListener('click', () => this.CmdCopy_Click());
      $('CmdCopy').addEventListener('mousemove', status('copy the result to the clipboard'));
      $('CmdDownload').addEventListener('click', () => this.CmdDownload_Click());
      $('CmdDownload').addEventListener('mousemove', status('save the result\'s codes as a file'));
      this.wireDrops();
      $('InfoCmdOK').addEventListener('click', () => this.frmInfo.close());
      $('InfoImgClose').addEventListener('click', () => this.frmInfo.close());
    }

    // Dropped text or a dropped file's bytes replace the source pane; the result pane and
    // the rest of the page take no drops (the browser would open the file instead).
    wireDrops() {
      const source = this.txtProg[1].area;
      document.addEventListener('dragover', (event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = event.target === source && this.dragFrom === null ? 'copy' : 'none';
      });
      document.addEventListener('drop', (event) => {
        event.preventDefault();
        const fromPane = this.dragFrom;
        this.dragFrom = null;
        if (event.target !== source || fromPane !== null) return;
        // The files must be taken before the handler gives up control.
        const files = event.dataTransfer.files;
        if (files && files.length > 0) {
          this.loadFile(files[0]);
        } else if (Array.from(event.dataTransfer.types).includes('text/plain')) {
          this.txtProg[1].setCodes(this.core.codesFromForeign(event.dataTransfer.getData('text/plain'), this.codePage()));
        }
      });
      document.addEventListener('dragend', () => { this.dragFrom = null; });
    }

    async loadFile(file) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      this.txtProg[1].setCodes(codesOfBytes(bytes));
    }

    setStatus(caption) {
      if (this.LblStatus.textContent !== caption) this.LblStatus.textContent = caption;
    }

    showCodeAfterCaret(index) {
      const code = this.txtProg[index].codeAfterCaret();
      const place = `${index}:${this.txtProg[index].area.selectionStart}`;
      // The same code at a new place is said again: a new text node is a new announcement.
      if (code === this.LblStatus.textContent && place !== this.probedPlace) {
        this.LblStatus.replaceChildren(document.createTextNode(code));
      }
      this.probedPlace = place;
      this.setStatus(code);
    }

    CmbTo_Click() {
      const fxiToCat = this.CmbTo.selectedIndex === 1;
      this.form.classList.toggle('fxi-to-cat', fxiToCat);
      this.form.classList.toggle('cat-to-fxi', !fxiToCat);
    }

    CmdConvert_Click() {
      const source = this.txtProg[1];
      this.txtProg[2].setShown(this.core.convertShown(source.area.value, source.standIns, this.CmbTo.selectedIndex));
    }

    CmdAbout_Click() {
      this.frmInfo.showModal();
      document.getElementById('InfoCmdOK').focus();
    }

    async CmdPaste_Click() {
      try {
        const text = await navigator.clipboard.readText();
        this.txtProg[1].setCodes(this.core.codesFromForeign(text, this.codePage()));
      } catch (error) {
        this.setStatus('the browser did not give the clipboard\'s text: paste with Ctrl+V');
      }
    }

    resultText() {
      return this.core.foreignFromCodes(this.txtProg[2].codes(), this.codePage());
    }

    async CmdCopy_Click() {
      try {
        await navigator.clipboard.writeText(this.resultText());
      } catch (error) {
        this.setStatus('the browser did not take the text: select the result and press Ctrl+C');
      }
    }

    CmdDownload_Click() {
      const bytes = this.core.bytesOfCodes(this.txtProg[2].codes(), this.codePage());
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      link.download = this.CmbTo.selectedIndex === 0 ? 'program.fxi' : 'program.cat';
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }

    // As the desktop loads the clipboard at start; a browser lets a page read it only with
    // the user's leave and while the page has the focus.
    async readStartUpClipboard() {
      try {
        if (!navigator.permissions || !navigator.clipboard || !document.hasFocus()) return;
        const permission = await navigator.permissions.query({ name: 'clipboard-read' });
        if (permission.state !== 'granted') return;
        const text = await navigator.clipboard.readText();
        // The user's first change to the pane wins over text that arrives later.
        if (!this.txtProg[1].edited) {
          this.txtProg[1].setCodes(this.core.codesFromForeign(text, this.codePage()));
        }
      } catch (error) {
        // No text on the clipboard, or no leave to read it: the pane stays empty.
      }
    }
  }

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    const hadController = Boolean(navigator.serviceWorker.controller);
    // A new version takes over at once; the page then loads again from it.
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (hadController) location.reload();
    });
    navigator.serviceWorker.register('service_worker.js').catch(() => {});
  }

  // The window keeps its size as on the desktop; a smaller screen shows it scaled down.
  function fitToScreen() {
    const form = document.getElementById('frmConvert');
    const width = form.offsetWidth + 16;
    const scale = Math.min(1, document.documentElement.clientWidth / width);
    document.documentElement.style.setProperty('--fit', String(scale));
  }

  window.addEventListener('resize', fitToScreen);
  fitToScreen();
  registerServiceWorker();
  window.MorvaneCore().then((module) => {
    window.morvanePage = new Page(new Core(module));
  });
})();
