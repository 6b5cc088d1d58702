// Sounds shared by many screens.
#include "kit.h"

namespace {

using namespace ag;

const Register commonSounds([] {
    sound("sfx/touch.ogg", pop);
    sound("sfx/star.ogg", chime);
    sound("sfx/title.ogg", [] { return speak("Pimmy and her lamb!"); });
});

// One file per recipe of the kit, to listen to and to check them against each other.
const Register kitSamples([] {
    sound("sfx/demo/pop.ogg", pop);
    sound("sfx/demo/chime.ogg", chime);
    sound("sfx/demo/arpeggio.ogg", arpeggioUp);
    sound("sfx/demo/slide.ogg", slideDown);
    sound("sfx/demo/bell.ogg", bell);
    sound("sfx/demo/woodblock.ogg", woodBlock);
    sound("sfx/demo/whoosh.ogg", whoosh);
    sound("sfx/demo/applause.ogg", applause);
    sound("sfx/demo/cheering.ogg", cheering);
});

}  // namespace
