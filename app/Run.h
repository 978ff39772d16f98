// Running the game: picks the backend from the command line, writes the run log, starts GameApp
// and either hands the frames to the desktop loop or plays a script.
//
//   window (default)      an SDL window titled "Tarrow" and the mixer (silent recording audio
//                         when there is no sound device); real-time frames; `make run`
//   --headless            no window and no sound device: the recording audio, no drawing except
//                         for `shot`, which uses the offscreen renderer
//   --script FILE         the script's commands on the virtual clock at full speed, in either
//                         backend; the run ends with the script
//
// The run log (engine log, stderr): every host call as `host <method> "<arg>"`, every sound as
// `sound <path>` (and the background track as `music ...`), every scene change as
// `scene <SceneClass>` and every overlay laid over a scene or taken off as `open <Class>` /
// `close <Class>`.
#pragma once

struct Options;

// Runs the game as the options say; returns the process exit status: 0 after a normal end, 1
// when the game could not start or a script command failed, 2 when the script file cannot be
// read or has a line that cannot be understood.
int runGame(const Options& options);
