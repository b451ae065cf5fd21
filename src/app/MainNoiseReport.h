#pragma once
#include <functional>

class JobHost;
class cImageDisplay;

// The File menu's "Noise Analysis Report": the noise and hot-pixel reports of the picture in
// memory, shown in the Image Properties window as its report type 2. While that window
// shows type 2 it follows the main window: each newly displayed photo gets its own report
// (decoded at full size when the display holds a reduced picture). Messages go to `host`.
void installNoiseReport(cImageDisplay& display, std::function<JobHost&()> host);
