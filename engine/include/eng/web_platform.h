// The browser around the app: what the page does where a desktop would open a program or a
// folder. Only in the browser build.
#pragma once

#include <string>

namespace eng {

/// The SDL platform, with message boxes shown inside the page (a browser's own alert would
/// stop the frame loop until it is dismissed).
void useWebPlatform();

/// The value of `name` in the page's address query ("" when absent).
std::string pageQuery(const std::string& name);

/// Opens an address in a new tab; false when the browser blocked it.
bool openInNewTab(const std::string& url);

/// Offers `bytes` to the person as a download named `fileName`; false when it could not.
bool offerDownload(const std::string& fileName, const std::string& bytes);

}  // namespace eng
