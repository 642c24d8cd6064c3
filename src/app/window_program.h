#pragma once

namespace quorvane {

// The window program once the application object exists: takes the data
// folder's lock, creates the profile store, the main window and the file-name
// dialog in this order, runs the message loop and destroys them in the
// reverse one. SIGTERM, SIGINT and the session manager's quit close the
// window as its own close does. Returns the exit status; a second start on
// the same data folder tells the user and returns 1 with nothing opened.
int RunWindowProgram();

}  // namespace quorvane
