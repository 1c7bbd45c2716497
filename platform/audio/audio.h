#pragma once
// The engine's audio model: clips, mixers with groups and exposed levels, sources, the listener.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_mixer_group.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/decibels.h"
