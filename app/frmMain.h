#pragma once
namespace app {
// Start-up: probe, main window, event loop; returns the exit code.
int RunPelmaron();
}
