/* The clipboard as Windows programs see it, for the desktop tests under Wine.
 *   clipboard_tool put FILE   puts the UTF-8 text of FILE on the clipboard as
 *                             CF_UNICODETEXT, prints "owner" once it is there and stays the
 *                             clipboard's owner, with a window of its own, until it is ended
 *   clipboard_tool get        writes the clipboard's CF_UNICODETEXT to standard output as
 *                             UTF-8 (so the text ends at its first NUL, as Windows has it)
 *   clipboard_tool put-ansi FILE   as put, but the bytes of FILE as CF_TEXT only, as an ANSI
 *                             program puts its text there
 *   clipboard_tool get-ansi   writes the bytes of the clipboard's CF_TEXT, as an ANSI program
 *                             reads them, to standard output
 *   clipboard_tool code-page  prints the system's ANSI code page
 *   clipboard_tool locale-code-page   prints the ANSI code page of the clipboard's locale
 *                             (CF_LOCALE), by which Windows makes the 8-bit and the Unicode
 *                             text of each other
 * Exit status: 0 done, 1 failed (a line on standard error), 2 wrong command line. */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char *what) {
  fprintf(stderr, "clipboard_tool: %s (error %lu)\n", what, (unsigned long)GetLastError());
  return 1;
}

/* Another program may hold the clipboard open for a moment. */
static BOOL open_clipboard(HWND owner) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (OpenClipboard(owner)) return TRUE;
    Sleep(25);
  }
  return FALSE;
}

static char *read_file(const char *path, long *size) {
  FILE *file = fopen(path, "rb");
  if (!file) return NULL;
  char *bytes = NULL;
  if (fseek(file, 0, SEEK_END) == 0 && (*size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
    bytes = malloc((size_t)*size + 1);
    if (bytes && fread(bytes, 1, (size_t)*size, file) != (size_t)*size) {
      free(bytes);
      bytes = NULL;
    }
  }
  fclose(file);
  return bytes;
}

static HGLOBAL unicode_text_of(const char *bytes, long size) {
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, (int)size, NULL, 0);
  if (units == 0 && size > 0) {
    fail("the file is not UTF-8");
    return NULL;
  }
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, ((size_t)units + 1) * sizeof(WCHAR));
  WCHAR *text = memory ? GlobalLock(memory) : NULL;
  if (!text) {
    fail("no memory for the text");
    return NULL;
  }
  MultiByteToWideChar(CP_UTF8, 0, bytes, (int)size, text, units);
  text[units] = 0;
  GlobalUnlock(memory);
  return memory;
}

static HGLOBAL ansi_text_of(const char *bytes, long size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (size_t)size + 1);
  char *text = memory ? GlobalLock(memory) : NULL;
  if (!text) {
    fail("no memory for the text");
    return NULL;
  }
  memcpy(text, bytes, (size_t)size);
  text[size] = 0;
  GlobalUnlock(memory);
  return memory;
}

static int put(const char *path, UINT format) {
  long size = 0;
  char *bytes = read_file(path, &size);
  if (!bytes) return fail("cannot read the text file");
  HGLOBAL memory = format == CF_TEXT ? ansi_text_of(bytes, size) : unicode_text_of(bytes, size);
  free(bytes);
  if (!memory) return 1;

  /* The owner: a window that is never shown, whose messages this program handles. */
  HWND owner = CreateWindowExW(0, L"STATIC", L"clipboard_tool", 0, 0, 0, 0, 0, NULL, NULL,
                               GetModuleHandleW(NULL), NULL);
  if (!owner) return fail("cannot create the owner window");
  if (!open_clipboard(owner)) return fail("cannot open the clipboard");
  EmptyClipboard();
  if (!SetClipboardData(format, memory)) {
    CloseClipboard();
    return fail("cannot put the text on the clipboard");
  }
  CloseClipboard();
  printf("owner\n");
  fflush(stdout);

  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

static int write_bytes(const char *bytes, size_t length) {
  /* Exactly these bytes: no CR LF for LF on the way out. */
  _setmode(_fileno(stdout), _O_BINARY);
  return fwrite(bytes, 1, length, stdout) == length && fflush(stdout) == 0;
}

static int get(void) {
  if (!open_clipboard(NULL)) return fail("cannot open the clipboard");
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const WCHAR *text = data ? GlobalLock(data) : NULL;
  if (!text) {
    CloseClipboard();
    return fail("no text on the clipboard");
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
  char *bytes = malloc((size_t)size);
  if (!bytes) return fail("no memory for the text");
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, size, NULL, NULL);
  GlobalUnlock(data);
  CloseClipboard();
  const int written = write_bytes(bytes, (size_t)size - 1);
  free(bytes);
  return written ? 0 : fail("cannot write the text");
}

static int get_ansi(void) {
  if (!open_clipboard(NULL)) return fail("cannot open the clipboard");
  HANDLE data = GetClipboardData(CF_TEXT);
  const char *text = data ? GlobalLock(data) : NULL;
  if (!text) {
    CloseClipboard();
    return fail("no text on the clipboard");
  }
  const int written = write_bytes(text, strlen(text));
  GlobalUnlock(data);
  CloseClipboard();
  return written ? 0 : fail("cannot write the text");
}

static int locale_code_page(void) {
  if (!open_clipboard(NULL)) return fail("cannot open the clipboard");
  HANDLE data = GetClipboardData(CF_LOCALE);
  const LCID *locale = data ? GlobalLock(data) : NULL;
  if (!locale) {
    CloseClipboard();
    return fail("no locale on the clipboard");
  }
  char code_page[8] = "";
  const int found = GetLocaleInfoA(*locale, LOCALE_IDEFAULTANSICODEPAGE, code_page, sizeof code_page);
  GlobalUnlock(data);
  CloseClipboard();
  if (!found) return fail("the clipboard's locale has no code page");
  printf("%s\n", code_page);
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "put") == 0) return put(argv[2], CF_UNICODETEXT);
  if (argc == 3 && strcmp(argv[1], "put-ansi") == 0) return put(argv[2], CF_TEXT);
  if (argc == 2 && strcmp(argv[1], "get") == 0) return get();
  if (argc == 2 && strcmp(argv[1], "get-ansi") == 0) return get_ansi();
  if (argc == 2 && strcmp(argv[1], "code-page") == 0) {
    printf("%u\n", GetACP());
    return 0;
  }
  if (argc == 2 && strcmp(argv[1], "locale-code-page") == 0) return locale_code_page();
  fprintf(stderr, "usage: clipboard_tool put FILE | put-ansi FILE | get | get-ansi | code-page"
                  " | locale-code-page\n");
  return 2;
}
