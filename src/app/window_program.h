#pragma once

namespace quorvane {

// The window program once the application object exists: takes the data
// folder's lock, creates the profile store, the main window and the file-name
// dialog in this order, runs the message loop and destroys them in the
// reverse one. SIGTERM, SIGINT and the session manager's quit close the
// window as its own close does. Returns the exit status; a second start on
// the same data folder brings the running window to the front and returns 0,
// or, when that window cannot be reached, tells the user and returns 1; it
// opens nothing itself.
int RunWindowProgram();

}  // namespace quorvane
