// The small interface between the core and a backend (window, headless, browser).
//
// The core draws into the in-memory surface and never names a backend; the
// backend presents the surface, feeds user input into the pointer and keyboard
// layers, tells the time and sleeps.
#pragma once

#include <cstdint>
#include <string_view>

namespace fw {

// A rectangle of surface pixels, corners inclusive.
struct BoundaryBox {
  int x1, y1;  // top-left, pixels
  int x2, y2;  // bottom-right, pixels
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the surface if it changed since the last present (the backend may
  // skip frames to keep to its frame rate).
  virtual void present() = 0;
  // Delivers pending user input (userMovesPointer, pushKey, ...). Each call is
  // one poll and never waits for input: the headless backend advances its
  // clock by 1 ms, the window backend handles the events already queued.
  virtual void pumpInput() = 0;
  // A screen's wait has nothing to do (see pollIdle in pointer.h): block until
  // input arrives or maxMs pass, presenting frames meanwhile. The default
  // returns at once (the headless clock keeps its 1 ms per poll).
  virtual void idle(int maxMs) { (void)maxMs; }
  // The program moved its pointer to (x, y), surface pixels: a window backend
  // moves the system pointer there too. The default does nothing.
  virtual void pointerMoved(int x, int y) { (void)x, (void)y; }
  // True when something outside the program (a menu of the web page) waits
  // for the program's next wait for a click: long animations stop then, as a
  // key would stop them.
  virtual bool interruptRequested() { return false; }
  // Milliseconds since midnight.
  virtual std::int64_t nowMs() = 0;
  // Lets ms milliseconds pass, delivering input meanwhile.
  virtual void sleepMs(int ms) = 0;
  // Waits ms milliseconds for another program (a lock it holds), delivering
  // input meanwhile: real time passes in every backend. The default is sleepMs.
  virtual void waitForOtherProgram(int ms) { sleepMs(ms); }
  // Blocks until some input may have arrived (a key is awaited).
  virtual void waitForInput() = 0;
  // Called for every text drawn, for traces (x, y top-left; UTF-8 text).
  virtual void textDrawn(int x, int y, int colour, int font, int direction, int size,
                         std::string_view cp437Text) {
    (void)x, (void)y, (void)colour, (void)font, (void)direction, (void)size, (void)cp437Text;
  }
  // Called for every field or frame outline drawn, for traces: its outer box
  // and the inner box the texts written in it keep to (corners inclusive).
  virtual void boundaryDrawn(const BoundaryBox& outer, const BoundaryBox& inner) {
    (void)outer, (void)inner;
  }
};

// The active backend; a null backend (no input, a clock that only moves by
// delays) is active until one is set.
Backend& backend();
// Makes active the backend (nullptr: the null backend again). The caller keeps
// ownership and must set another before destroying it.
void setBackend(Backend* active);
// True while the null backend is active.
bool isNullBackend();

}  // namespace fw
