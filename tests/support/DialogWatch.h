#pragma once
// Watches the dialogs of the thread that makes it, through hooks of that
// thread: it tells (by event) when a dialog has initialised and when it is
// first shown (a modal dialog shows itself only once its queue has first
// run empty, some time after it initialised), and shows each
// message retrieved from the thread's queue to a callback, on that thread,
// before it is dispatched. Tests drive the dialog from another thread while
// the watched thread sits in the modal loop. One watch at a time.

#include <windows.h>

#include <atomic>
#include <functional>
#include <stdexcept>

class DialogWatch {
 public:
  DialogWatch()
      : ready_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        shown_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        dialog_(nullptr) {
    current_ = this;
    const DWORD thread = ::GetCurrentThreadId();
    initHook_ = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &DialogWatch::AfterCall, nullptr, thread);
    messageHook_ = ::SetWindowsHookExW(WH_GETMESSAGE, &DialogWatch::OnMessage, nullptr, thread);
    if (!ready_ || !shown_ || !initHook_ || !messageHook_)
      throw std::runtime_error("DialogWatch: no hooks");
  }
  ~DialogWatch() {
    ::UnhookWindowsHookEx(messageHook_);
    ::UnhookWindowsHookEx(initHook_);
    ::CloseHandle(shown_);
    ::CloseHandle(ready_);
    current_ = nullptr;
  }
  DialogWatch(const DialogWatch&) = delete;
  DialogWatch& operator=(const DialogWatch&) = delete;

  // The dialog that initialised, once it is shown; null when it was not
  // shown in time.
  HWND WaitForDialog(DWORD milliseconds) {
    return ::WaitForSingleObject(shown_, milliseconds) == WAIT_OBJECT_0 ? dialog_.load() : nullptr;
  }
  // Whether a dialog has initialised so far.
  bool SawDialog() const { return ::WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0; }

  // Runs on the watched thread for every message it retrieves.
  std::function<void(const MSG&)> onMessage;

 private:
  static LRESULT CALLBACK AfterCall(int code, WPARAM wParam, LPARAM lParam) {
    const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && current_) {
      if (call->message == WM_INITDIALOG) {
        current_->dialog_.store(call->hwnd);
        ::SetEvent(current_->ready_);
      } else if (call->message == WM_WINDOWPOSCHANGED && call->hwnd == current_->dialog_.load() &&
                 ::IsWindowVisible(call->hwnd)) {
        ::SetEvent(current_->shown_);
      }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && current_ && current_->onMessage)
      current_->onMessage(*message);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static DialogWatch* current_;
  HANDLE ready_;
  HANDLE shown_;
  std::atomic<HWND> dialog_;
  HHOOK initHook_;
  HHOOK messageHook_;
};

inline DialogWatch* DialogWatch::current_ = nullptr;
