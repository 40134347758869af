#pragma once
// Who is logged on and where, which language the system uses, and whether
// the machine is on a network. Every query returns an empty string or false
// when the system cannot answer; none keeps state, so any thread may call.

#include <string>

namespace Tools {
namespace SystemTools {

// All bits set: the session the caller runs in.
const unsigned long CurrentSession = 0xFFFFFFFFul;

std::wstring QuerySessionString(int infoClass, unsigned long session);
// SID string of the account logged on to the session; empty when the
// session has no user.
std::wstring GetSessionUserSid(unsigned long session);
std::wstring GetConsoleUserSid();
std::wstring GetCurrentSessionUserSid();
std::wstring GetCurrentUserName();
std::wstring GetIEAcceptLanguage();
// Language and country of the system default locale, e.g. "en-US".
std::wstring GetSystemLanguage();
// E.g. "English_United States.1252".
std::wstring GetSystemLocaleName();
std::wstring GetProcessUserRid();
bool CheckNetworkAlive();
// CheckNetworkAlive and the internet-connection state both report TRUE.
bool IsInternetConnected();

}  // namespace SystemTools
}  // namespace Tools
