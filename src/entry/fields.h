#pragma once

#include <string_view>

// The invalid marker: what a reader returns for a field that holds no usable
// number (empty, not a number, zero, beyond the 32-bit range).
inline constexpr float kInvalid = -1.0f;

// Readers: the field's text and its unit selector's index to a 32-bit value in
// base units, or kInvalid. Ra/Rb: 0 Ω, 1 KΩ, 2 MΩ. C: 0 pF, 1 nF, 2 μF, 3 mF.
// Frequency: 0 Hz, 1 KHz, 2 MHz, 3 sec (a period entered in seconds is
// returned as its reciprocal, in hertz). An index outside the list reads as
// kInvalid.
float ReadRa(std::string_view text, int unitIndex);
float ReadRb(std::string_view text, int unitIndex);
float ReadC(std::string_view text, int unitIndex);
float ReadFreq(std::string_view text, int unitIndex);
// Duty ratio typed in percent, returned as a fraction of 1 when it lies in the
// mode's range (1: 50 < d < 100, 2: 0 < d < 100, 3: none, 4: 25 <= d < 100),
// compared on the 32-bit percentage. A percentage too small for its fraction
// to be held in 32 bits reads as kInvalid.
float ReadDuty(std::string_view text, int mode);

// Checks: true when the field is usable; otherwise shows the field's message
// in an error dialog at (left + offset, top + 100) and answers false after the
// dialog is closed. left/top: the main window's outer top-left corner.
bool CheckRa(std::string_view text, int unitIndex, int left, int top);
bool CheckRb(std::string_view text, int unitIndex, int left, int top);
bool CheckC(std::string_view text, int unitIndex, int left, int top);
bool CheckFreq(std::string_view text, int unitIndex, int left, int top);
bool CheckDuty(std::string_view text, int mode, int left, int top);
