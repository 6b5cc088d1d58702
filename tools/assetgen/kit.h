// Everything an art or sound file needs: include this one header.
#pragma once

#include "art.h"
#include "canvas.h"
#include "edges.h"
#include "registry.h"
#include "rng.h"
#include "sound.h"
#include "zipwriter.h"
