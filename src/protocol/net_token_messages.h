// The messages with which a net-token exchange is broken off, as the user sees them.
#pragma once

namespace kdw::net_token_text {

inline constexpr const char* kMemoryAllocationError = "Memory Allocation Error";
inline constexpr const char* kInvalidSignature = "Invalid Data Signature/Version";
inline constexpr const char* kInvalidNetToken = "Invalid Net-Token Received";
inline constexpr const char* kInvalidAuthentication = "An INVALID AUTHENTICATION BLOCK was received!";

}  // namespace kdw::net_token_text
