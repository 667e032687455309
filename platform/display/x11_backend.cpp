#include "display/x11_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pm/pmemu.h>
#include <pm/pminput.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "display/x11_keys.h"
#include "kernel/desktop.h"

namespace pm::display {
namespace {

// Xlib reports protocol errors to one handler for the whole process. Ours says what happened
// and goes on, where Xlib's default would end the process.
int OnXError(Display* display, XErrorEvent* error) {
  char text[128] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "pm: X11 error: %s (request %d)\n", text, int(error->request_code));
  return 0;
}

// The connection broke (the server ended). Xlib calls the exit handler of the display next,
// which marks the backend lost instead of ending the process.
int OnXIOError(Display*) {
  return 0;
}

bool HostIsLittleEndian() {
  const uint16_t one = 1;
  return *reinterpret_cast<const uint8_t*>(&one) == 1;
}

// X buttons 1, 2, 3 are left, middle and right; PM's 1, 2, 3 are left, right and middle.
uint32_t ButtonBit(unsigned int button) {
  switch (button) {
    case Button1:
      return EMU_BUTTON1;
    case Button2:
      return EMU_BUTTON3;
    case Button3:
      return EMU_BUTTON2;
    default:
      return 0;  // wheel and extra buttons: PM has none
  }
}

struct HeldKey {
  PmKey key;
  uint8_t scan;
};

class X11Backend final : public Backend {
 public:
  X11Backend(Display* display, int32_t width, int32_t height)
      : display_(display), width_(width), height_(height) {}
  ~X11Backend() override;

  bool Create(const std::string& title, std::string* why);

  uint32_t Kind() const override { return EMU_DISPLAY_X11; }
  uint32_t WindowId() const override { return uint32_t(window_); }
  bool ShowsFrames() const override { return true; }
  std::chrono::milliseconds Interval() const override { return std::chrono::milliseconds(15); }
  void Present(const gfx::Surface& frame, const std::vector<gfx::Box>& dirty) override;
  PumpResult Pump(Clock::time_point deadline) override;
  void Ring(uint32_t frequency, uint32_t durationMs) override;

 private:
  static void OnConnectionLost(Display*, void* self) {
    static_cast<X11Backend*>(self)->lost_ = true;
  }

  void Handle(XEvent& event);
  void Put(int x, int y, int cx, int cy);  // X coordinates
  void Mouse(int x, int y);
  void FlushMotion();
  void Key(XKeyEvent& event, bool down);
  void ReleaseHeldKeys();

  Display* display_;
  int32_t width_, height_;
  Window window_ = 0;
  GC gc_ = nullptr;
  Cursor cursor_ = 0;
  Atom deleteWindow_ = 0;
  XImage* image_ = nullptr;  // over the frame's pels once the first frame came
  bool lost_ = false;
  bool closed_ = false;
  uint32_t buttons_ = 0;
  bool motionPending_ = false;
  int motionX_ = 0, motionY_ = 0;
  std::map<unsigned int, HeldKey> held_;  // by X keycode
};

X11Backend::~X11Backend() {
  if (image_) {
    image_->data = nullptr;  // the frame's pels belong to the compositor
    XDestroyImage(image_);
  }
  // On a broken connection these only free what Xlib holds here.
  if (gc_) XFreeGC(display_, gc_);
  if (cursor_) XFreeCursor(display_, cursor_);
  if (window_) XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

bool X11Backend::Create(const std::string& title, std::string* why) {
  XSetIOErrorExitHandler(display_, OnConnectionLost, this);
  int screen = DefaultScreen(display_);
  Visual* visual = DefaultVisual(display_, screen);
  int depth = DefaultDepth(display_, screen);
  // Frames are XRGB pels; the server must take them as they are.
  if (visual->c_class != TrueColor || depth != 24 || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    *why = "its default visual is not 24-bit true colour";
    return false;
  }
  image_ = XCreateImage(display_, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(width_),
                        unsigned(height_), 32, width_ * 4);
  if (!image_ || image_->bits_per_pixel != 32) {
    *why = "it stores 24-bit pels in other than 32 bits";
    return false;
  }
  image_->byte_order = HostIsLittleEndian() ? LSBFirst : MSBFirst;

  Window root = RootWindow(display_, screen);
  static const char kEmpty[1] = {0};
  Pixmap blank = XCreateBitmapFromData(display_, root, kEmpty, 1, 1);
  XColor black{};
  cursor_ = XCreatePixmapCursor(display_, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display_, blank);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.cursor = cursor_;
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                          ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                          FocusChangeMask | StructureNotifyMask;
  window_ = XCreateWindow(display_, root, 0, 0, unsigned(width_), unsigned(height_), 0,
                          CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixmap | CWCursor | CWEventMask, &attributes);
  XStoreName(display_, window_, title.c_str());
  XClassHint cls{const_cast<char*>("pmdesktop"), const_cast<char*>("PMDesktop")};
  XSetClassHint(display_, window_, &cls);
  // The screen has one size; a window manager should not offer another.
  XSizeHints* size = XAllocSizeHints();
  size->flags = PMinSize | PMaxSize;
  size->min_width = size->max_width = width_;
  size->min_height = size->max_height = height_;
  XSetWMNormalHints(display_, window_, size);
  XFree(size);
  XWMHints* hints = XAllocWMHints();
  hints->flags = InputHint | StateHint;
  hints->input = True;
  hints->initial_state = NormalState;
  XSetWMHints(display_, window_, hints);
  XFree(hints);
  deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display_, window_, &deleteWindow_, 1);
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  // Held keys then repeat as presses alone, which PM counts as repeats, not as new presses.
  XkbSetDetectableAutoRepeat(display_, True, nullptr);
  XMapWindow(display_, window_);
  XSync(display_, False);
  if (lost_) *why = "the connection broke";
  return !lost_;
}

void X11Backend::Put(int x, int y, int cx, int cy) {
  if (!image_->data || lost_) return;
  x = std::max(x, 0);
  y = std::max(y, 0);
  cx = std::min(cx, width_ - x);
  cy = std::min(cy, height_ - y);
  if (cx > 0 && cy > 0)
    XPutImage(display_, window_, gc_, image_, x, y, x, y, unsigned(cx), unsigned(cy));
}

void X11Backend::Present(const gfx::Surface& frame, const std::vector<gfx::Box>& dirty) {
  if (lost_ || frame.width != width_ || frame.height != height_ || frame.stride != width_) return;
  image_->data = reinterpret_cast<char*>(frame.pixels);
  for (const gfx::Box& b : dirty) Put(b.x1, height_ - b.y2, b.x2 - b.x1, b.y2 - b.y1);
  // A round counts as shown once the server has the pels, not when they left this process.
  XSync(display_, False);
}

void X11Backend::Mouse(int x, int y) {
  motionPending_ = true;
  motionX_ = x;
  motionY_ = y;
}

// Motion is coalesced: only where the mouse is when something else happens matters to PM, and
// the system input queue is not flooded.
void X11Backend::FlushMotion() {
  if (!motionPending_) return;
  motionPending_ = false;
  EmuInjectMouse(motionX_, height_ - 1 - motionY_, buttons_);
}

void X11Backend::Key(XKeyEvent& event, bool down) {
  unsigned int keycode = event.keycode;
  if (!down) {
    auto it = held_.find(keycode);
    // A key that went down before the window had the focus was never given to PM.
    if (it == held_.end()) return;
    EmuInjectKey(it->second.key.vkey, it->second.scan, it->second.key.chr, FALSE);
    held_.erase(it);
    return;
  }
  auto it = held_.find(keycode);
  if (it == held_.end()) {
    XKeyEvent plain = event;
    plain.state &= ~(ControlMask | Mod1Mask);
    KeySym keysym = NoSymbol;
    char text[8];
    XLookupString(&plain, text, sizeof text, &keysym, nullptr);
    HeldKey k{TranslateKeysym(keysym),
              uint8_t(keycode >= 8 && keycode - 8 <= 0xFF ? keycode - 8 : 0)};
    if (!k.key.vkey && !k.key.chr && !k.scan) return;
    it = held_.emplace(keycode, k).first;
  }
  EmuInjectKey(it->second.key.vkey, it->second.scan, it->second.key.chr, TRUE);
}

// Keys still down when the window loses the focus would otherwise stay down in PM for ever.
void X11Backend::ReleaseHeldKeys() {
  for (auto& [keycode, k] : held_) EmuInjectKey(k.key.vkey, k.scan, k.key.chr, FALSE);
  held_.clear();
}

void X11Backend::Handle(XEvent& event) {
  switch (event.type) {
    case MotionNotify:
      Mouse(event.xmotion.x, event.xmotion.y);
      break;
    case EnterNotify:
      Mouse(event.xcrossing.x, event.xcrossing.y);
      break;
    case ButtonPress:
    case ButtonRelease: {
      uint32_t bit = ButtonBit(event.xbutton.button);
      if (!bit) break;
      Mouse(event.xbutton.x, event.xbutton.y);
      FlushMotion();
      buttons_ = event.type == ButtonPress ? buttons_ | bit : buttons_ & ~bit;
      EmuInjectMouse(event.xbutton.x, height_ - 1 - event.xbutton.y, buttons_);
      break;
    }
    case KeyPress:
    case KeyRelease:
      FlushMotion();
      Key(event.xkey, event.type == KeyPress);
      break;
    case FocusOut:
      ReleaseHeldKeys();
      break;
    case Expose:
      Put(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
      break;
    case ClientMessage:
      if (event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == deleteWindow_)
        closed_ = true;
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_) lost_ = true;
      break;
    default:
      break;
  }
}

// The bell takes the beep's pitch and length for this one ring; the user's own settings come
// back right after it, as the server plays requests in order.
void X11Backend::Ring(uint32_t frequency, uint32_t durationMs) {
  if (lost_) return;
  XKeyboardState before{};
  XGetKeyboardControl(display_, &before);
  XKeyboardControl tone{};
  tone.bell_pitch = int(std::min<uint32_t>(frequency, 32767));
  tone.bell_duration = int(std::min<uint32_t>(durationMs, 32767));
  XChangeKeyboardControl(display_, KBBellPitch | KBBellDuration, &tone);
  XBell(display_, 0);
  XKeyboardControl restore{};
  restore.bell_pitch = before.bell_pitch;
  restore.bell_duration = before.bell_duration;
  XChangeKeyboardControl(display_, KBBellPitch | KBBellDuration, &restore);
  XFlush(display_);
}

PumpResult X11Backend::Pump(Clock::time_point deadline) {
  for (;;) {
    while (!lost_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      Handle(event);
    }
    FlushMotion();
    if (lost_) return PumpResult::kLost;
    if (closed_) return PumpResult::kClosed;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || DesktopEnded()) return PumpResult::kGoOn;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, int(left.count()));
  }
}

}  // namespace

std::unique_ptr<Backend> OpenX11Backend(const std::string& desktopName, int32_t width,
                                        int32_t height, std::string* why) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    *why = "DISPLAY is not set";
    return nullptr;
  }
  XInitThreads();
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  Display* display = XOpenDisplay(name);
  if (!display) {
    *why = std::string("cannot open display ") + name;
    return nullptr;
  }
  auto backend = std::make_unique<X11Backend>(display, width, height);
  if (!backend->Create("PM desktop " + desktopName, why)) {
    *why = std::string("display ") + name + ": " + *why;
    return nullptr;
  }
  return backend;
}

}  // namespace pm::display
