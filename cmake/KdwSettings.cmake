# Build settings shared by the DLL, the vendor set-up tool and the reference server.
# A vendor who builds its own Kdw32 changes these values; files made with one set of
# values cannot be read by a build with another.

set(KDW_CONFIG_KEY_DIGITS "7C1E94A05BD3F2866E0A4D19C3B57F28" CACHE STRING
    "32 hexadecimal digits from which the configuration-file key is derived")
set(KDW_CONFIG_KEY_OFFSET "17" CACHE STRING
    "Offset added to every digit of KDW_CONFIG_KEY_DIGITS to form the configuration-file key")

string(LENGTH "${KDW_CONFIG_KEY_DIGITS}" _kdw_key_len)
if(NOT _kdw_key_len EQUAL 32 OR NOT KDW_CONFIG_KEY_DIGITS MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "KDW_CONFIG_KEY_DIGITS must be exactly 32 hexadecimal digits")
endif()
if(NOT KDW_CONFIG_KEY_OFFSET MATCHES "^[0-9]+$" OR KDW_CONFIG_KEY_OFFSET GREATER 140)
  message(FATAL_ERROR "KDW_CONFIG_KEY_OFFSET must be a whole number from 0 to 140")
endif()

set(KDW_STATE_KEY "Kdw32-State-4E9A2C71D05F83B6" CACHE STRING
    "Key under which the persistent wizard state is enciphered (1 to 200 characters, no quote or backslash)")

string(LENGTH "${KDW_STATE_KEY}" _kdw_state_key_len)
if(_kdw_state_key_len LESS 1 OR _kdw_state_key_len GREATER 200 OR KDW_STATE_KEY MATCHES "[\"\\\\]")
  message(FATAL_ERROR "KDW_STATE_KEY must be 1 to 200 characters without a double quote or backslash")
endif()

set(KDW_SAMPLE_EMAIL "jdoe@isp.example" CACHE STRING
    "The illustrative e-mail address the customer page quotes (and refuses as the customer's own)")
if(NOT KDW_SAMPLE_EMAIL MATCHES "^[^@\"\\]+@[^@\"\\]+$")
  message(FATAL_ERROR "KDW_SAMPLE_EMAIL must look like user@host (no quotes or backslashes)")
endif()

set(KDW_CONFIRM_SENDER "orders@vendor.example" CACHE STRING
    "The fixed sender address of the order confirmation mail (MAIL FROM and the From header)")
if(NOT KDW_CONFIRM_SENDER MATCHES "^[^@\"\\<> ]+@[^@\"\\<> ]+$")
  message(FATAL_ERROR "KDW_CONFIRM_SENDER must look like user@host (no quotes, backslashes, blanks or angle brackets)")
endif()

# The net-token key: four short pieces (stored obscured, every character offset by its own
# constant) around the vendor's transaction password, and the seed of the token cipher. The
# DLL and the reference order server of one build share them.
set(KDW_NET_KEY_PIECE1 "Qm4T" CACHE STRING "Net-token key piece 1 as stored (1 to 8 letters or digits)")
set(KDW_NET_KEY_PIECE2 "x7Rb2" CACHE STRING "Net-token key piece 2 as stored (1 to 8 letters or digits)")
set(KDW_NET_KEY_PIECE3 "Hc9w" CACHE STRING "Net-token key piece 3 as stored (1 to 8 letters or digits)")
set(KDW_NET_KEY_PIECE4 "e3Kp8Z" CACHE STRING "Net-token key piece 4 as stored (1 to 8 letters or digits)")
set(KDW_NET_KEY_OFFSET1 "3" CACHE STRING "Offset added to every character of piece 1 (0 to 100)")
set(KDW_NET_KEY_OFFSET2 "11" CACHE STRING "Offset added to every character of piece 2 (0 to 100)")
set(KDW_NET_KEY_OFFSET3 "7" CACHE STRING "Offset added to every character of piece 3 (0 to 100)")
set(KDW_NET_KEY_OFFSET4 "19" CACHE STRING "Offset added to every character of piece 4 (0 to 100)")
set(KDW_NET_TOKEN_SEED "1537712263" CACHE STRING "Seed of the net-token cipher stream (a 32-bit signed whole number)")

foreach(_kdw_n 1 2 3 4)
  string(LENGTH "${KDW_NET_KEY_PIECE${_kdw_n}}" _kdw_piece_len)
  if(NOT KDW_NET_KEY_PIECE${_kdw_n} MATCHES "^[0-9A-Za-z]+$" OR _kdw_piece_len GREATER 8)
    message(FATAL_ERROR "KDW_NET_KEY_PIECE${_kdw_n} must be 1 to 8 letters or digits")
  endif()
  if(NOT KDW_NET_KEY_OFFSET${_kdw_n} MATCHES "^[0-9]+$" OR KDW_NET_KEY_OFFSET${_kdw_n} GREATER 100)
    message(FATAL_ERROR "KDW_NET_KEY_OFFSET${_kdw_n} must be a whole number from 0 to 100")
  endif()
endforeach()
if(NOT KDW_NET_TOKEN_SEED MATCHES "^-?[0-9]+$" OR KDW_NET_TOKEN_SEED GREATER 2147483647
   OR KDW_NET_TOKEN_SEED LESS -2147483648)
  message(FATAL_ERROR "KDW_NET_TOKEN_SEED must be a whole number from -2147483648 to 2147483647")
endif()

set(KDW_DISPLAY_NAME "Ferngate Quillex" CACHE STRING
    "The library's display name: its window titles, its messages and its version resource")
string(LENGTH "${KDW_DISPLAY_NAME}" _kdw_display_name_len)
if(_kdw_display_name_len LESS 1 OR _kdw_display_name_len GREATER 64 OR NOT KDW_DISPLAY_NAME MATCHES "^[ -~]+$"
   OR KDW_DISPLAY_NAME MATCHES "[\"\\|%]")
  message(FATAL_ERROR "KDW_DISPLAY_NAME must be 1 to 64 printable ASCII characters without \", \\, | or %")
endif()

# The product version is the project's: the version queries, the window titles and the version
# resources all read it. The library reports major.minor as one number with two decimals.
if(PROJECT_VERSION_MINOR GREATER 99 OR PROJECT_VERSION_PATCH GREATER 65535)
  message(FATAL_ERROR "The project version needs a minor number below 100 and a patch number below 65536")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/kdw_build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/kdw_build_settings.h @ONLY)
