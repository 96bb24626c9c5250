// Key releases that Wine loses: a fresh press of a key whose last press had no release gets
// that release first, sent to the window of the press; repeats and other keys get none.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "platform/key_releases_windows.h"

namespace {

struct KeyMessage {
  UINT message;
  WPARAM key;
  LPARAM lParam;
};

bool operator==(const KeyMessage& a, const KeyMessage& b) {
  return a.message == b.message && a.key == b.key && a.lParam == b.lParam;
}

void PrintTo(const KeyMessage& m, std::ostream* os) {
  *os << std::hex << "{message 0x" << m.message << ", key 0x" << m.key << ", lParam 0x"
      << static_cast<unsigned long long>(m.lParam) << "}";
}

std::vector<KeyMessage>* received = nullptr;

LRESULT CALLBACK RecordKeys(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (received && message >= WM_KEYFIRST && message <= WM_KEYLAST) {
    received->push_back({message, wParam, lParam});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window of this thread that only records the key messages sent to it.
class RecordingWindow {
 public:
  RecordingWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordKeys;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);
    handle_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
    received = &messages_;
  }
  ~RecordingWindow() {
    received = nullptr;
    DestroyWindow(handle_);
  }
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  HWND handle() const { return handle_; }
  const std::vector<KeyMessage>& messages() const { return messages_; }

 private:
  static constexpr const wchar_t* kClass = L"MorvaneKeyRecorder";
  HWND handle_ = nullptr;
  std::vector<KeyMessage> messages_;
};

// lParam as the system sets it: repeat count 1 and the scan code; bit 30 when the key was
// down before, bit 31 on a release; bit 24 for an extended key.
constexpr LPARAM kFresh = 1;
constexpr LPARAM kWasDown = LPARAM{1} << 30;
constexpr LPARAM kUp = kWasDown | (LPARAM{1} << 31) | 1;
constexpr LPARAM kReturnScan = 0x1C << 16;
constexpr LPARAM kExtended = LPARAM{1} << 24;
constexpr LPARAM kF4Scan = 0x3E << 16;
constexpr LPARAM kEscapeScan = 0x01 << 16;

struct Case {
  const char* what;
  std::vector<KeyMessage> seen;
  std::vector<KeyMessage> sentFirst;
};

TEST(LostKeyReleases, HandsOnTheReleaseOfAFreshPressWhoseLastPressHadNone) {
  const Case cases[] = {
      {"press, release, press",
       {{WM_KEYDOWN, VK_RETURN, kReturnScan | kFresh},
        {WM_KEYUP, VK_RETURN, kReturnScan | kUp},
        {WM_KEYDOWN, VK_RETURN, kReturnScan | kFresh}},
       {}},
      {"press, the release lost, press",
       {{WM_KEYDOWN, VK_RETURN, kReturnScan | kFresh},
        {WM_KEYDOWN, VK_RETURN, kReturnScan | kFresh}},
       {{WM_KEYUP, VK_RETURN, kReturnScan | kUp}}},
      {"press held: the system repeats it",
       {{WM_KEYDOWN, VK_RETURN, kReturnScan | kFresh},
        {WM_KEYDOWN, VK_RETURN, kReturnScan | kWasDown | kFresh},
        {WM_KEYDOWN, VK_RETURN, kReturnScan | kWasDown | kFresh}},
       {}},
      {"each key on its own",
       {{WM_KEYDOWN, VK_ESCAPE, kEscapeScan | kFresh},
        {WM_KEYDOWN, VK_RETURN, kReturnScan | kFresh}},
       {}},
      {"keypad Enter keeps its extended flag",
       {{WM_KEYDOWN, VK_RETURN, kExtended | kReturnScan | kFresh},
        {WM_KEYDOWN, VK_RETURN, kExtended | kReturnScan | kFresh}},
       {{WM_KEYUP, VK_RETURN, kExtended | kReturnScan | kUp}}},
      {"Alt+F4 twice, its release lost",
       {{WM_SYSKEYDOWN, VK_F4, kF4Scan | kFresh},
        {WM_SYSKEYDOWN, VK_F4, kF4Scan | kFresh}},
       {{WM_KEYUP, VK_F4, kF4Scan | kUp}}},
      {"a system release counts",
       {{WM_SYSKEYDOWN, VK_F4, kF4Scan | kFresh},
        {WM_SYSKEYUP, VK_F4, kF4Scan | kUp},
        {WM_SYSKEYDOWN, VK_F4, kF4Scan | kFresh}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    ASSERT_NE(window.handle(), nullptr);
    platform::LostKeyReleases filter;
    for (const KeyMessage& m : c.seen) {
      MSG msg{};
      msg.hwnd = window.handle();
      msg.message = m.message;
      msg.wParam = m.key;
      msg.lParam = m.lParam;
      qintptr result = 0;
      // Qt's event dispatcher names the messages it hands on so.
      EXPECT_FALSE(filter.nativeEventFilter("windows_generic_MSG", &msg, &result));
    }
    EXPECT_EQ(window.messages(), c.sentFirst);
  }
}

}  // namespace
