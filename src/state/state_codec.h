// The wizard state as stored: every item field by field, little-endian, texts length-prefixed
// to their widths, card fields sealed by a CardProtector, all inside the state envelope.
#pragma once

#include <cstdint>
#include <vector>

#include "state/card_protector.h"
#include "state/state_envelope.h"
#include "state/wizard_state.h"

namespace kdw {

// The stored file, in the newest format. The card details of a pending order are written as
// zeros inside its payment record and carried as the protector's blob (none at all when they are
// empty, so that no sealing call is made).
// Raises EKDWError when a text is longer than its width or the card fields cannot be sealed.
std::vector<uint8_t> EncodeState(const WizardState& state, CardProtector& protector,
                                 uint64_t nonce = FreshStateNonce());

// The state of a stored file, of this format or an older one. Raises EStateDamaged (an
// EKDWError) for any damage: wrong magic, unknown format version, digest mismatch, a file cut
// short, a field out of range.
// A card blob that cannot be opened (another user, or damage the digest could not see) does not
// fail the state: the card fields come back empty and *cardFieldsCleared is set.
WizardState DecodeState(const std::vector<uint8_t>& file, CardProtector& protector,
                        bool* cardFieldsCleared = nullptr);

// The plain body alone (inside the envelope): for the two above, and for tests and fuzzing.
std::vector<uint8_t> EncodeStateBody(const WizardState& state, CardProtector& protector);
WizardState DecodeStateBody(const std::vector<uint8_t>& body, CardProtector& protector,
                            bool* cardFieldsCleared = nullptr,
                            uint16_t formatVersion = state_layout::kFormatVersion);

}  // namespace kdw
