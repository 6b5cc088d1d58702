// A start-up step: pictures that were saved but whose hand-over to the host never ran (the app
// was stopped between the two) are handed over now, so every saved picture reaches the user's
// pictures by the next start at the latest.
#pragma once

namespace capture {

/// For each drawing game, every picture from the stored counter on that is in the writable
/// folder is handed to the host in order and the counter moves past it, as the save's own
/// completion step would have done. Returns how many pictures were handed over.
int recoverSavedPictures();

}  // namespace capture
