/*
 * Registers the plug-in's DriverSetup keys on the caller's parser, with one status shared by every
 * addKeyword call.
 */
#include "source/vexaCXP/driversetupparser/keywords.h"

namespace zuslid {

void addDeviceKeywords(DriverSetupParserInterface& parser, zuerr::Status& status) {
  parser.addKeyword("Model", status);
  parser.addKeyword("BoardType", status);
}

void addSessionKeywords(DriverSetupParserInterface& parser, zuerr::Status& status) {
  for (const char* key :
       {"DebugSession", "AutoCloseBehavior", "Priority", "Token0", "Token1", "Token2", "Token3"})
    parser.addKeyword(key, status);
}

}  // namespace zuslid
