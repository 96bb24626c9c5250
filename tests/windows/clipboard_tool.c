/* The clipboard as Windows programs see it, for the desktop tests under Wine.
 *   clipboard_tool put FILE   puts the UTF-8 text of FILE on the clipboard as
 *                             CF_UNICODETEXT, prints "owner" once it is there and stays the
 *                             clipboard's owner, with a window of its own, until it is ended
 *   clipboard_tool get        writes the clipboard's CF_UNICODETEXT to standard output as
 *                             UTF-8 (so the text ends at its first NUL, as Windows has it)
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

static int put(const char *path) {
  long size = 0;
  char *bytes = read_file(path, &size);
  if (!bytes) return fail("cannot read the text file");
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, (int)size, NULL, 0);
  if (units == 0 && size > 0) return fail("the file is not UTF-8");
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, ((size_t)units + 1) * sizeof(WCHAR));
  WCHAR *text = memory ? GlobalLock(memory) : NULL;
  if (!text) return fail("no memory for the text");
  MultiByteToWideChar(CP_UTF8, 0, bytes, (int)size, text, units);
  text[units] = 0;
  GlobalUnlock(memory);
  free(bytes);

  /* The owner: a window that is never shown, whose messages this program handles. */
  HWND owner = CreateWindowExW(0, L"STATIC", L"clipboard_tool", 0, 0, 0, 0, 0, NULL, NULL,
                               GetModuleHandleW(NULL), NULL);
  if (!owner) return fail("cannot create the owner window");
  if (!open_clipboard(owner)) return fail("cannot open the clipboard");
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory)) {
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
  /* Exactly these bytes: no CR LF for LF on the way out. */
  _setmode(_fileno(stdout), _O_BINARY);
  const size_t length = (size_t)size - 1;
  const int written = fwrite(bytes, 1, length, stdout) == length && fflush(stdout) == 0;
  free(bytes);
  return written ? 0 : fail("cannot write the text");
}

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "put") == 0) return put(argv[2]);
  if (argc == 2 && strcmp(argv[1], "get") == 0) return get();
  fprintf(stderr, "usage: clipboard_tool put FILE | clipboard_tool get\n");
  return 2;
}
