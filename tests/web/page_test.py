#!/usr/bin/python3
"""The browser page in a headless Chromium, driven through WebDriver with real key, mouse,
clipboard and drop events, served on loopback only (and once from disk). Results are
compared byte for byte with the native filter's.

    page_test.py --site DIR --single FILE --filter morvane-convert [unittest options]
"""
import argparse
import codecs
import functools
import http.server
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ARGS = None
TIMEOUT = 30


# --- What other programs see of the codes, and what the native filter makes of them.

def undefined_as_own_character(error):
    # A byte that the code page leaves undefined is its own character U+00kk.
    byte = error.object[error.start]
    return chr(byte), error.start + 1


codecs.register_error('own_character', undefined_as_own_character)


def text_of_bytes(data, code_page):
    return data.decode(f'cp{code_page}', errors='own_character')


def codes_of_pasted_bytes(data):
    # "\r\n" and a lone "\n" are a line break; a lone "\r" is 13.
    return data.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')


def native(direction, data):
    command = [ARGS.filter, 'cat-to-fxi' if direction == 0 else 'fxi-to-cat']
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout


def pane(data):
    # A pane's codes as the page holds them: code k is the character U+00kk.
    return data.decode('latin-1')


ALL_CODES = bytes(range(256))
CODES_1_TO_255 = bytes(range(1, 256))


# --- A web server on loopback that can be stopped.

class Site:
    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                      '.js': 'text/javascript'}

    def log_message(self, *args):
        pass


# --- Chromium.

def start_browser(language='en-US', downloads=None):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    profile = tempfile.mkdtemp(prefix='mv.chromium.')
    for argument in ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=640,720',
                     f'--user-data-dir={profile}', f'--lang={language}',
                     # Loopback only: no name resolves, nothing is fetched in the background.
                     '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
                     '--no-proxy-server', '--disable-background-networking',
                     '--disable-component-update', '--disable-sync', '--no-first-run',
                     '--disable-default-apps', '--allow-file-access-from-files']:
        options.add_argument(argument)
    options.add_experimental_option('prefs', {'intl.accept_languages': language})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.set_script_timeout(TIMEOUT)
    driver.profile = profile
    if downloads is not None:
        driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                               {'behavior': 'allow', 'downloadPath': str(downloads)})
    return driver


def stop_browser(driver):
    profile = driver.profile
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)


class PageDriver:
    """The page's controls, used as a person does."""

    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)
        self.wait_until(lambda: self.driver.execute_script(
            'return Boolean(window.morvanePage) && document.getElementById("frmConvert").classList.contains("ready")'))

    def grant_clipboard(self, origin):
        self.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': origin, 'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})

    def wait_until(self, condition, message='the page did not get there'):
        return WebDriverWait(self.driver, TIMEOUT).until(lambda _: condition(), message)

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def set_clipboard(self, text):
        self.driver.execute_async_script(
            'navigator.clipboard.writeText(arguments[0]).then(() => arguments[1](), (e) => arguments[1](String(e)))',
            text)

    def clipboard(self):
        return self.driver.execute_async_script(
            'navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]("failed: " + e))')

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, key):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key).key_up(Keys.CONTROL).perform()

    def click(self, id_):
        self.element(id_).click()

    def choose_direction(self, direction):
        self.element('CmbTo').click()
        self.keys(Keys.HOME, *([Keys.DOWN] * direction), Keys.ENTER)
        self.wait_until(lambda: self.driver.execute_script(
            'return document.getElementById("CmbTo").selectedIndex') == direction)

    def status(self):
        return self.element('LblStatus').text

    def pane_codes(self, index):
        # What the page holds as the pane's codes (the copies and downloads check it too).
        return self.driver.execute_script(f'return window.morvanePage.txtProg[{index}].codes()')

    def drop(self, id_, data):
        box = self.driver.execute_script(
            'const r = document.getElementById(arguments[0]).getBoundingClientRect();'
            'return [r.left + r.width / 2, r.top + r.height / 2];', id_)
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.driver.execute_cdp_cmd('Input.dispatchDragEvent', {
                'type': kind, 'x': box[0], 'y': box[1], 'data': {**data, 'dragOperationsMask': 1}})

    def drop_text(self, id_, text):
        self.drop(id_, {'items': [{'mimeType': 'text/plain', 'data': text}]})

    def drop_file(self, id_, path):
        self.drop(id_, {'items': [], 'files': [str(path)]})

    def wait_for_pane(self, index, expected):
        if isinstance(expected, bytes):
            expected = pane(expected)
        seen = []

        def holds():
            seen[:] = [self.pane_codes(index)]
            return seen[0] == expected

        try:
            self.wait_until(holds)
        except Exception:
            raise AssertionError(f'pane {index} held {seen[0][:60]!r}, not {expected[:60]!r}') from None


class PageTest(unittest.TestCase):
    language = 'en-US'

    @classmethod
    def setUpClass(cls):
        cls.site = Site(ARGS.site)
        cls.downloads = pathlib.Path(tempfile.mkdtemp(prefix='mv.downloads.'))
        cls.driver = start_browser(cls.language, cls.downloads)
        cls.page = PageDriver(cls.driver)
        cls.page.grant_clipboard(cls.site.url.rstrip('/'))

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        cls.site.stop()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        self.page.open(self.site.url)


class ConversionThroughTheClipboard(PageTest):
    def paste_convert_copy(self, direction, data):
        """Other programs' text of `data` (its bytes in 1252) pasted, converted and copied;
        the conversion as the native filter makes it."""
        page = self.page
        page.choose_direction(direction)
        page.set_clipboard(text_of_bytes(data, 1252))
        page.click('txtProg1')
        page.chord('a')
        page.chord('v')
        pasted = codes_of_pasted_bytes(data)
        page.wait_for_pane(1, pasted)
        page.click('CmdConvert')
        expected = native(direction, pasted)
        page.wait_for_pane(2, expected)
        page.set_clipboard('')
        page.click('txtProg2')
        page.chord('a')
        page.chord('c')
        page.wait_until(lambda: page.clipboard() != '', 'Ctrl+C copied nothing')
        return expected

    def test_codes_1_to_255_through_paste_convert_and_copy(self):
        for direction in (0, 1):
            with self.subTest(direction=direction):
                expected = self.paste_convert_copy(direction, CODES_1_TO_255)
                self.assertEqual(self.page.clipboard(), text_of_bytes(expected, 1252))
                # The page's own copy button gives the same text.
                self.page.set_clipboard('')
                self.page.click('CmdCopy')
                self.page.wait_until(lambda: self.page.clipboard() != '', 'the copy button copied nothing')
                self.assertEqual(self.page.clipboard(), text_of_bytes(expected, 1252))

    def test_cut_takes_the_selection_out_as_other_programs_text(self):
        page = self.page
        page.set_clipboard('keep\r\n\u20ac\rcut')
        page.click('txtProg1')
        page.chord('a')
        page.chord('v')
        page.wait_for_pane(1, 'keep\r\n\x80\rcut')
        # The selection from the € (after the line break, one character in the pane) to the end.
        self.driver.execute_script('document.getElementById("txtProg1").setSelectionRange(5, 10)')
        page.chord('x')
        page.wait_for_pane(1, 'keep\r\n')
        self.assertEqual(page.clipboard(), '\u20ac\rcut')

    def test_line_breaks_go_out_as_return_line_feed(self):
        expected = self.paste_convert_copy(1, b'A\nB\r\nC\rD')
        self.assertEqual(expected, b'A\xb7\r\nB\xb7\r\nC\xb7\rD')
        self.assertEqual(self.page.clipboard(), 'A\xb7\r\nB\xb7\r\nC\xb7\rD')

    def test_paste_button_replaces_the_source_pane(self):
        page = self.page
        page.click('txtProg1')
        page.keys('old text')
        page.set_clipboard('new\r\ntext \u20ac')
        page.click('CmdPaste')
        page.wait_for_pane(1, b'new\r\ntext \x80')

    def test_characters_without_a_code_pass_through(self):
        page = self.page
        page.set_clipboard('\u6f22^\U0001f600')
        page.click('txtProg1')
        page.chord('v')
        page.wait_for_pane(1, '\u6f22^\U0001f600')
        page.click('CmdConvert')
        page.wait_for_pane(2, '\u6f22' + pane(native(0, b'^')) + '\U0001f600')
        page.click('txtProg2')
        page.chord('a')
        page.chord('c')
        page.wait_until(lambda: page.clipboard() == '\u6f22\u00a8\U0001f600', 'not copied as it is')

    def test_typed_text_takes_codes_as_pasted_text_does(self):
        page = self.page
        page.click('txtProg1')
        page.chord('a')
        page.keys('x\u20acy', Keys.ENTER, 'z')
        page.wait_for_pane(1, b'x\x80y\r\nz')

    def test_the_clipboard_s_text_is_in_the_source_pane_at_start(self):
        page = self.page
        page.set_clipboard('at start\r\n\u20ac')
        page.open(self.site.url)
        page.wait_for_pane(1, b'at start\r\n\x80')
        self.assertEqual(page.pane_codes(2), '')
        self.assertEqual(page.status(), '')


class EditingAgainstAModel(PageTest):
    """Random edits through real keys and pastes, the pane's codes compared with a model's
    after every step: the stand-ins of a lone 13 and a lone 10 keep to their characters
    while the text around them changes, and characters from elsewhere that look like them
    stay what they are."""

    # Pasted pieces: lone 13s and 10s, their look-alikes from elsewhere, line breaks, symbols.
    pieces = ['\r', '\n', 'a\rb', '\u240d', '\u240a', 'x\r\ny', '\u20ac', '\u00b7\r', '\r\u240d\r', 'z']

    @staticmethod
    def units_of_pasted(text):
        # A unit is one character of the text area: a code, a line break, or a character
        # without a code.
        units, i = [], 0
        while i < len(text):
            if text[i] == '\n' or text.startswith('\r\n', i):
                units.append('\r\n')
                i += 2 if text[i] == '\r' else 1
                continue
            units.append('\x80' if text[i] == '\u20ac' else text[i])
            i += 1
        return units

    def test_random_edits(self):
        import random
        page = self.page
        for seed in (1, 2, 3):
            with self.subTest(seed=seed):
                page.open(self.site.url)
                page.click('txtProg1')
                page.chord('a')
                page.keys(Keys.DELETE)
                chance = random.Random(seed)
                units, caret = [], 0
                for step in range(40):
                    action = chance.choice(['type', 'backspace', 'left', 'right', 'paste', 'paste', 'enter'])
                    if action == 'type':
                        letter = chance.choice('qrs^')
                        page.keys(letter)
                        units.insert(caret, letter)
                        caret += 1
                    elif action == 'enter':
                        page.keys(Keys.ENTER)
                        units.insert(caret, '\r\n')
                        caret += 1
                    elif action == 'backspace':
                        page.keys(Keys.BACKSPACE)
                        if caret > 0:
                            del units[caret - 1]
                            caret -= 1
                    elif action == 'left':
                        page.keys(Keys.LEFT)
                        caret = max(0, caret - 1)
                    elif action == 'right':
                        page.keys(Keys.RIGHT)
                        caret = min(len(units), caret + 1)
                    else:
                        piece = chance.choice(self.pieces)
                        page.set_clipboard(piece)
                        page.chord('v')
                        pasted = self.units_of_pasted(piece)
                        units[caret:caret] = pasted
                        caret += len(pasted)
                    try:
                        page.wait_for_pane(1, ''.join(units))
                    except AssertionError as error:
                        raise AssertionError(f'seed {seed}, step {step}, {action}: {error}') from None


class Undo(PageTest):
    def redo(self):
        ActionChains(self.driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys('z') \
            .key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform()

    def test_undo_and_redo_bring_back_the_stand_ins_with_the_text(self):
        page = self.page
        source = self.downloads / 'lone.cat'
        source.write_bytes(b'a\rb\nc')
        for replace, replaced in [(lambda: page.keys('q'), 'q'),
                                  (lambda: (page.set_clipboard('x\ry'), page.chord('v')), 'x\ry')]:
            with self.subTest(replaced=replaced):
                page.open(self.site.url)
                page.drop_file('txtProg1', source)
                page.wait_for_pane(1, 'a\rb\nc')
                page.click('txtProg1')
                page.chord('a')
                replace()
                page.wait_for_pane(1, replaced)
                page.chord('z')
                page.wait_for_pane(1, 'a\rb\nc')
                self.redo()
                page.wait_for_pane(1, replaced)
                page.chord('z')
                page.wait_for_pane(1, 'a\rb\nc')


class LoneBreaks(PageTest):
    # A file's lone 13 and lone 10, the selection, the keys or the paste, and the codes after.
    cases = [(b'a\rX\nb', (3, 3), [Keys.BACKSPACE], None, 'a\r\nb'),
             (b'a\rX\nb', (2, 2), [Keys.DELETE], None, 'a\r\nb'),
             (b'a\rXY\nb', (2, 4), [Keys.BACKSPACE], None, 'a\r\nb'),
             (b'a\nb', (1, 1), [], '\r', 'a\r\nb'),
             (b'a\rX\nb', (3, 3), [Keys.LEFT, Keys.BACKSPACE], None, 'aX\nb')]

    def test_an_edit_that_brings_a_lone_13_and_a_lone_10_together_makes_a_line_break(self):
        page = self.page
        source = self.downloads / 'lone.cat'
        for data, selection, keys, pasted, expected in self.cases:
            with self.subTest(data=data, keys=keys, pasted=pasted):
                page.open(self.site.url)
                source.write_bytes(data)
                page.drop_file('txtProg1', source)
                page.wait_for_pane(1, pane(data))
                page.click('txtProg1')
                self.driver.execute_script('document.getElementById("txtProg1").setSelectionRange(...arguments)',
                                           *selection)
                if keys:
                    page.keys(*keys)
                if pasted is not None:
                    page.set_clipboard(pasted)
                    page.chord('v')
                page.wait_for_pane(1, expected)
                # A line break shows as one, not as two stand-ins.
                shown = self.driver.execute_script('return document.getElementById("txtProg1").value')
                self.assertEqual(shown.count('\n'), expected.count('\r\n'))


class Drops(PageTest):
    def test_a_text_drop_replaces_the_source_pane(self):
        page = self.page
        page.click('txtProg1')
        page.keys('to be replaced')
        page.drop_text('txtProg1', 'dropped\r\n\u00b7^')
        page.wait_for_pane(1, b'dropped\r\n\xb7^')

    def test_a_large_program_is_shown_without_editing_and_still_converts_and_pastes(self):
        page = self.page
        line = 'Lbl 1\u00b7\r\n"\u00b7\u0152"\u00b7\r\n'
        large = line * (400 * 1024 // len(line))
        page.drop_text('txtProg1', large)
        large_codes = large.replace('\u0152', '\x8c')
        page.wait_for_pane(1, large_codes)
        self.assertEqual(page.element('txtProg1').get_attribute('readonly'), 'true')
        self.assertEqual(page.status(), 'a program this large is shown without editing')
        page.click('CmdConvert')
        page.wait_for_pane(2, pane(native(0, large_codes.encode('latin-1'))))
        self.assertEqual(page.element('txtProg2').get_attribute('readonly'), 'true')
        # Typing changes nothing; a paste replaces the whole program, and a small one can be
        # edited again.
        page.click('txtProg1')
        page.keys('typed')
        page.set_clipboard('small')
        page.chord('v')
        page.wait_for_pane(1, 'small')
        self.assertIsNone(page.element('txtProg1').get_attribute('readonly'))

    def test_the_result_pane_takes_no_drops(self):
        page = self.page
        page.drop_text('txtProg2', 'dropped')
        page.drop_text('txtProg1', 'marker')
        page.wait_for_pane(1, b'marker')
        self.assertEqual(page.pane_codes(2), '')

    def test_a_file_drop_gives_every_byte_as_its_code_and_the_download_gives_the_bytes(self):
        page = self.page
        source = self.downloads / 'all_codes.cat'
        source.write_bytes(ALL_CODES)
        for direction in (0, 1):
            with self.subTest(direction=direction):
                page.open(self.site.url)
                page.choose_direction(direction)
                page.drop_file('txtProg1', source)
                page.wait_for_pane(1, ALL_CODES)
                page.click('CmdConvert')
                expected = native(direction, ALL_CODES)
                page.wait_for_pane(2, expected)
                name = 'program.fxi' if direction == 0 else 'program.cat'
                saved = self.downloads / name
                saved.unlink(missing_ok=True)
                page.click('CmdDownload')
                page.wait_until(lambda: saved.exists() and saved.stat().st_size == len(expected),
                                'the download did not arrive')
                self.assertEqual(saved.read_bytes(), expected)
                # A lone 13 and a lone 10 reach the clipboard as they are.
                page.set_clipboard('')
                page.click('CmdCopy')
                page.wait_until(lambda: page.clipboard() != '', 'the copy button copied nothing')
                self.assertEqual(page.clipboard(), text_of_bytes(expected, 1252))


class StatusLine(PageTest):
    def codes_at_caret(self, text, moves):
        page = self.page
        page.set_clipboard(text)
        page.click('txtProg1')
        page.chord('v')
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(Keys.HOME).key_up(Keys.CONTROL).perform()
        shown = []
        for move in moves:
            page.keys(move)
            shown.append(page.status())
        return shown

    def test_the_code_after_the_caret(self):
        # After each Right: "a", then 183, then the line break, "b", a lone 13, a CJK
        # character, the end of the text.
        shown = self.codes_at_caret('a\u00b7\r\nb\r\u6f22', [Keys.SHIFT, Keys.RIGHT, Keys.RIGHT, Keys.RIGHT,
                                                             Keys.RIGHT, Keys.RIGHT, Keys.RIGHT])
        self.assertEqual(shown, ['97', '183', '13', '98', '13', 'U+6F22', '0'])

    def test_a_click_shows_the_code_after_the_caret(self):
        page = self.page
        page.drop_text('txtProg1', ('\u00b7' * 80 + '\r\n') * 80)
        page.wait_for_pane(1, (b'\xb7' * 80 + b'\r\n') * 80)
        page.click('txtProg1')
        self.assertEqual(page.status(), '183')

    def test_the_hints(self):
        page = self.page
        ActionChains(self.driver).move_to_element(page.element('CmdConvert')).perform()
        page.wait_until(lambda: page.status() == 'click to convert the program')
        ActionChains(self.driver).move_to_element(page.element('CmdAbout')).perform()
        page.wait_until(lambda: page.status() == 'About the program')
        ActionChains(self.driver).move_to_element_with_offset(page.element('Frame1'), 0, -18).perform()
        page.wait_until(lambda: page.status() == '')
        page.element('txtProg2').click()
        page.keys(Keys.TAB)
        page.wait_until(lambda: page.status() == 'select the file format you have and you want to convert to')

    def test_it_is_a_live_status_region(self):
        status = self.page.element('LblStatus')
        self.assertEqual(status.aria_role, 'status')
        self.assertEqual(status.get_attribute('aria-live'), 'polite')


class WindowAndKeyboard(PageTest):
    def test_the_texts(self):
        page = self.page
        self.assertEqual(page.element('LblMove').text, 'Morvane - by Tessaly, Duskmoor')
        self.assertEqual(page.element('LblProg1').text, 'Original Program:')
        self.assertEqual(page.element('LblProg2').text, 'Result:')
        self.assertEqual(page.element('Label3').text, 'Convert')
        self.assertEqual([o.text for o in page.element('CmbTo').find_elements(By.TAG_NAME, 'option')],
                         ['.cat to .fxi', '.fxi to .cat'])
        self.assertEqual(page.element('CmdConvert').text, 'Convert!')
        self.assertEqual(page.element('CmdAbout').text, 'About')
        self.assertEqual(self.driver.title, 'Morvane')

    def test_the_colours(self):
        colour = lambda id_, prop='background-color': page.element(id_).value_of_css_property(prop)
        page = self.page
        self.assertEqual(colour('frmConvert'), 'rgba(161, 201, 161, 1)')
        self.assertEqual(colour('LblStatus'), 'rgba(0, 192, 0, 1)')
        self.assertIn('rgb(0, 0, 192)', colour('PicFade', 'background-image'))
        self.assertEqual(colour('LblMove', 'color'), 'rgba(255, 255, 255, 1)')

    def test_the_accessible_names(self):
        page = self.page
        names = {'txtProg1': 'Original Program:', 'txtProg2': 'Result:', 'CmbTo': 'Convert',
                 'CmdConvert': 'Convert!', 'CmdAbout': 'About', 'CmdPaste': 'Paste',
                 'CmdCopy': 'Copy result', 'CmdDownload': 'Save result'}
        for id_, name in names.items():
            with self.subTest(id_):
                self.assertEqual(page.element(id_).accessible_name, name)

    def test_tab_goes_through_the_desktop_s_order(self):
        page = self.page
        page.click('txtProg1')
        order = ['txtProg1']
        for _ in range(9):
            page.keys(Keys.TAB)
            order.append(self.driver.switch_to.active_element.get_attribute('id'))
        self.assertEqual(order, ['txtProg1', 'txtProg2', 'CmbTo', 'CmdConvert', 'CmdAbout', 'CmdPaste',
                                 'CmdOpen', 'CmdCopy', 'CmdDownload', 'CmbCodePage'])

    def test_switching_the_direction_swaps_the_fonts_and_keeps_the_texts(self):
        page = self.page
        font = lambda id_: page.element(id_).value_of_css_property('font-family')
        page.click('txtProg1')
        page.keys('abc')
        self.assertTrue(font('txtProg1').startswith('Fa122Doc'))
        self.assertTrue(font('txtProg2').startswith('"Casio FX"'))
        page.choose_direction(1)
        self.assertTrue(font('txtProg1').startswith('"Casio FX"'))
        self.assertTrue(font('txtProg2').startswith('Fa122Doc'))
        self.assertEqual(page.pane_codes(1), 'abc')
        self.assertEqual(page.pane_codes(2), '')

    def test_the_about_dialog(self):
        page = self.page
        page.click('CmdAbout')
        dialog = page.element('frmInfo')
        page.wait_until(lambda: dialog.get_attribute('open') is not None)
        for id_, text in [('InfoLblMove', 'About Morvane'), ('InfoLabel1', 'Morvane'),
                          ('InfoLabel2', 'created by'), ('InfoLabel3', 'Tessaly, Duskmoor'),
                          ('InfoLabel5', 'e-mail:'), ('InfoCmdOK', 'OK')]:
            self.assertEqual(page.element(id_).text, text)
        # Modal: the main window takes no input while it is open.
        self.assertTrue(self.driver.execute_script(
            'return document.elementFromPoint(5, 300) !== document.getElementById("txtProg1")'
            ' && document.getElementById("frmInfo").matches(":modal")'))
        page.keys(Keys.ENTER)
        page.wait_until(lambda: dialog.get_attribute('open') is None, 'Enter did not close it')
        page.click('CmdAbout')
        page.wait_until(lambda: dialog.get_attribute('open') is not None)
        page.click('InfoImgClose')
        page.wait_until(lambda: dialog.get_attribute('open') is None, 'the close image did not close it')

    def test_screenshot(self):
        page = self.page
        page.drop_text('txtProg1', 'Lbl 1\u00b7\r\n"HELLO"\u00b7\r\nGoto 1\u00b7\r\n')
        page.click('CmdConvert')
        page.wait_for_pane(2, b'Lbl 1\r\n"HELLO"\r\nGoto 1\r\n')
        shot = pathlib.Path(ARGS.screenshots) / 'page.png'
        shot.parent.mkdir(parents=True, exist_ok=True)
        self.assertTrue(self.driver.save_screenshot(str(shot)))
        page.click('CmdAbout')
        self.assertTrue(self.driver.save_screenshot(str(shot.with_name('page-about.png'))))


class CodePages(unittest.TestCase):
    """The code page defaults from the browser's language, and the clipboard's characters
    are taken in it."""

    cases = [('pl-PL', 1250, 'Łódź', bytes([0xA3, 0xF3, 0x64, 0x9F])),
             ('ru-RU', 1251, 'Жук', bytes([0xC6, 0xF3, 0xEA])),
             ('de-DE', 1252, 'Grüße €', bytes([0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x80])),
             ('ja-JP', 1252, 'x', b'x')]

    def test_the_default_and_the_characters(self):
        site = Site(ARGS.site)
        try:
            for language, code_page, text, expected in self.cases:
                with self.subTest(language=language):
                    driver = start_browser(language)
                    try:
                        page = PageDriver(driver)
                        page.grant_clipboard(site.url.rstrip('/'))
                        page.open(site.url)
                        self.assertEqual(page.element('CmbCodePage').get_attribute('value'), str(code_page))
                        page.set_clipboard(text)
                        page.click('txtProg1')
                        page.chord('v')
                        page.wait_for_pane(1, expected)
                        page.click('CmdConvert')
                        converted = native(0, expected)
                        page.wait_for_pane(2, converted)
                        page.set_clipboard('')
                        page.click('CmdCopy')
                        page.wait_until(lambda: page.clipboard() != '')
                        self.assertEqual(page.clipboard(), text_of_bytes(converted, code_page))
                    finally:
                        stop_browser(driver)
        finally:
            site.stop()


class Offline(unittest.TestCase):
    def test_it_loads_and_converts_with_the_server_stopped_and_takes_a_new_version(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix='mv.site.'))
        shutil.copytree(ARGS.site, folder, dirs_exist_ok=True)
        site = Site(folder)
        port = site.server.server_address[1]
        driver = start_browser()
        try:
            page = PageDriver(driver)
            page.open(site.url)
            page.wait_until(lambda: driver.execute_script('return Boolean(navigator.serviceWorker.controller)'),
                            'no service worker took the page')
            # It can be installed as an app.
            self.assertEqual(driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors'], [])
            manifest = driver.execute_cdp_cmd('Page.getAppManifest', {})
            self.assertEqual(manifest['errors'], [])
            site.stop()
            for attempt in range(2):
                with self.subTest(offline_load=attempt):
                    driver.refresh()
                    page.open(site.url)
                    page.drop_text('txtProg1', '^\u00b7\r\n')
                    page.click('CmdConvert')
                    page.wait_for_pane(2, b'\xa8\r\n')
            # A new version of the page on the same address replaces the kept one.
            index = folder / 'index.html'
            index.write_text(index.read_text(encoding='utf-8').replace('Original Program:', 'Original Program: '),
                             encoding='utf-8')
            worker = folder / 'service_worker.js'
            worker.write_text(worker.read_text(encoding='utf-8').replace("const CACHE = 'morvane-", "const CACHE = 'morvane-new-"),
                              encoding='utf-8')
            site = restart_site(folder, port)
            driver.refresh()
            # The new version's cache only: the old one is gone.
            page.wait_until(lambda: [name.split('-')[1] for name in driver.execute_script(
                'return caches.keys()')] == ['new'], 'the new version did not replace the old one')
            driver.refresh()
            page.wait_until(lambda: driver.execute_script(
                'return document.getElementById("LblProg1").textContent') == 'Original Program: ',
                'the old copy masks the new version')
        finally:
            stop_browser(driver)
            site.stop()
            shutil.rmtree(folder, ignore_errors=True)


def restart_site(folder, port):
    handler = functools.partial(QuietHandler, directory=str(folder))
    site = Site.__new__(Site)
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            site.server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
            break
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)
    site.thread = threading.Thread(target=site.server.serve_forever, daemon=True)
    site.thread.start()
    site.url = f'http://127.0.0.1:{port}/'
    return site


class FromDisk(unittest.TestCase):
    def test_the_one_file_page_converts_from_disk(self):
        folder = pathlib.Path(tempfile.mkdtemp(prefix='mv.disk.'))
        single = folder / 'morvane.html'
        shutil.copyfile(ARGS.single, single)
        source = folder / 'all_codes.fxi'
        source.write_bytes(ALL_CODES)
        driver = start_browser(downloads=folder)
        try:
            page = PageDriver(driver)
            page.open(single.as_uri())
            # Nothing beside the file is needed.
            self.assertEqual(sorted(p.name for p in folder.iterdir()), ['all_codes.fxi', 'morvane.html'])
            page.choose_direction(1)
            page.drop_file('txtProg1', source)
            page.wait_for_pane(1, ALL_CODES)
            page.click('CmdConvert')
            expected = native(1, ALL_CODES)
            page.wait_for_pane(2, expected)
            page.click('CmdDownload')
            saved = folder / 'program.cat'
            page.wait_until(lambda: saved.exists() and saved.stat().st_size == len(expected),
                            'the download did not arrive')
            self.assertEqual(saved.read_bytes(), expected)
        finally:
            stop_browser(driver)
            shutil.rmtree(folder, ignore_errors=True)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True, type=pathlib.Path)
    parser.add_argument('--single', required=True, type=pathlib.Path)
    parser.add_argument('--filter', required=True)
    parser.add_argument('--screenshots', required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()
