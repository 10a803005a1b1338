#pragma once
// The PC speaker. The terminal back-end rings the bell; the in-memory one counts beeps.

namespace tw {

class Sound {
 public:
  virtual ~Sound() = default;
  // Sounds frequency_hz for hundredths of a second (the terminal rings its bell once).
  // Returns at once: a caller that must wait out the duration does so on the Clock.
  virtual void beep(int frequency_hz, int hundredths) = 0;
};

}  // namespace tw
