// The persistent state's messages, in one place so that they can be reviewed together.
#pragma once

namespace kdw {

// Why a stored state cannot be used (the reasons complete kStateDamagedTemplate).
inline constexpr const char* kStateDamagedTemplate = "The saved wizard state is damaged (%s)";
inline constexpr const char* kStateNotAStateFile = "it is not a wizard state file";
inline constexpr const char* kStateUnknownFormat = "it was written in format %d, which this version cannot read";
inline constexpr const char* kStateTruncated = "the file is cut short";
inline constexpr const char* kStateOverlong = "the file is longer than its contents";
inline constexpr const char* kStateDigestMismatch = "its contents do not match their digest";
inline constexpr const char* kStateFieldOutOfRange = "%s is out of range";

// Hosts read messages cut to 255 characters: what happened comes first, file names last.
// Load: the newest copy was damaged and the one saved before it was used.
inline constexpr const char* kStateFallbackNotice =
    "The newest saved wizard state was damaged (%s); the copy saved before it was used instead, so the "
    "latest changes may be missing. The damaged file is %s";
// Load: no good copy left.
inline constexpr const char* kStateLostTemplate =
    "The saved wizard state is damaged (%s) and no good earlier copy is left; the next start begins with "
    "an empty state. The damaged files were kept in %s as %s";
inline constexpr const char* kStateLostUnmovableTemplate =
    "The saved wizard state is damaged (%s) and no good earlier copy is left, and the damaged files "
    "cannot be moved aside: %s";
// Load: the card details were sealed for another user or damaged; the rest of the state is used.
inline constexpr const char* kCardFieldsUnreadableNotice =
    "The card details in the saved wizard state cannot be opened for the current user; they were "
    "cleared and must be entered again.";

// Save.
inline constexpr const char* kStateSaveFailedTemplate = "The wizard state cannot be saved in the folder %s: %s";
// Save: another copy of the host program changed the same part of the state after this one
// loaded it (%s names the parts).
inline constexpr const char* kStateChangedElsewhereTemplate =
    "another program changed %s meanwhile; this program's change to it was not saved, so that it does not "
    "overwrite that program's, which is used instead";
inline constexpr const char* kStateTextTooLongTemplate = "%s is longer than %d characters and cannot be saved";

}  // namespace kdw
