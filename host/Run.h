#pragma once
// The program's main dialog and message loop.

// Shows the main dialog with the start's show command and runs the loop; the quit message's code
// (1001 after Exit), or 0 when the dialog cannot be made.
int Run(int showCommand);
