/* A window as Windows sees it, for the desktop tests under Wine.
 *   window_tool place TITLE   prints "foreground X Y WIDTH HEIGHT" for the top-level window
 *                             titled TITLE (or "background ..." when another window is in
 *                             the foreground): its place on the screen in Windows' records
 * Exit status: 0 done, 1 no such window, 2 wrong command line. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
  if (argc != 3 || strcmp(argv[1], "place") != 0) {
    fprintf(stderr, "usage: window_tool place TITLE\n");
    return 2;
  }
  HWND window = FindWindowA(NULL, argv[2]);
  RECT rect;
  if (!window || !GetWindowRect(window, &rect)) {
    fprintf(stderr, "window_tool: no window titled \"%s\"\n", argv[2]);
    return 1;
  }
  printf("%s %ld %ld %ld %ld\n", GetForegroundWindow() == window ? "foreground" : "background",
         rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return 0;
}
