// The names of events as error reports show them ("Keyboard Event for
// <Left> Key", "Other Event: Room Start", ...).
#pragma once

#include <cstdint>
#include <string>

std::string EventDescription(int32_t type, int32_t number);
std::string StepName(int32_t number);
std::string KeyName(int32_t number);
std::string MouseEventName(int32_t number);
std::string OtherEventName(int32_t number);
