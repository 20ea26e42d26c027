// The one record of the call: drop-file identity, the caller, the line and
// the terminal, the time accounting and the door's identity, then the
// values each drop-file format keeps from reading to writing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/files.h"

struct DoorContext {
  // Drop file, BBS and sysop
  std::string dropFilePath;  // full path of the drop file, as the configuration writes it
  int16_t dropFileType = 0;  // which reader ran: 1 PCBOARD.SYS ... 11 DOOR32.SYS; 0 none
  std::string bbsName;       // configuration line 2
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string sysopName;     // first + " " + last
  std::string dropBbsName;   // BBS name as the drop file gives it
  // Each drop file a reader read (by its DOS path) as it was just before:
  // the exit writes back over none that changed since.
  std::vector<std::pair<std::string, FileVersion>> dropFilesRead;

  // The caller
  std::string userName;
  std::string userFirstName;
  std::string userLastName;
  std::string userAlias;
  std::string userCity;
  std::string homePhone;
  std::string dataPhone;
  std::string userPassword;  // only written back; never shown, logged or compared
  std::string birthDate;
  int16_t userRecord = 0;    // record number in the BBS's user file
  int32_t securityLevel = 0;
  std::string expertMode;
  std::string defaultProtocol;
  int16_t screenLines = 0;
  std::string userComment;
  int16_t timesOn = 0;
  std::string lastCallDate;  // "MM-DD-YY"
  std::string lastScanDate;
  std::string expirationDate;
  int32_t totalUploads = 0;
  int32_t totalDownloads = 0;
  int32_t dailyDownloadK = 0;
  int32_t maxDailyDownloadK = 0;
  int32_t totalUploadK = 0;
  int32_t totalDownloadK = 0;
  int32_t filesDownloadedToday = 0;
  std::string conferenceList;
  std::string conferenceNumber;
  int32_t messagesLeft = 0;

  // The line and the terminal; flags are -1 on, 0 off
  int16_t comPort = 0;       // 1..15; 0 no port
  std::string comPortText;   // as the drop file writes it, e.g. "COM1:"
  std::string baudRate;      // connect rate as text, or "LOCAL"
  std::string lockedBaudRate;
  int16_t localMode = 0;     // 1: no caller on a line
  int16_t errorCorrecting = 0;
  int16_t nodeNumber = 0;
  int16_t ansiEnabled = 0;   // the drop file says the caller uses ANSI graphics
  std::string graphicsText;  // the graphics setting as the drop file gives it
  int16_t ansiDetected = 0;  // ANSI output is in use
  int16_t screenDisplay = 0; // output also shown on the local screen
  int16_t printerOn = 0;
  int16_t pageBell = 0;
  int16_t callerAlarm = 0;
  std::string pcbSysopFlag;  // PCBOARD.SYS sysop-flag character, "" when blank

  // Time accounting, whole minutes
  std::string logonTime;         // "HH:MM" of the logon to the BBS
  int16_t logonMinute = 0;       // logonTime as minute of the day
  int16_t entryMinutesLeft = 0;  // minutes left when the door started
  int16_t doorStartMinute = 0;   // minute of the day the door started
  int16_t timeAdjust = 0;        // minutes taken by the sysop (negative: given)
  int16_t doorMinutes = 0;       // minutes spent in the door
  int16_t minutesLeft = 0;       // entryMinutesLeft - timeAdjust - doorMinutes, >= 0
  int16_t minutesUsed = 0;       // minutes since the logon

  // Door identity, set by the game before start-up
  std::string doorName;
  std::string doorVersion;
  int16_t keyboardTimeout = 0;   // seconds without a key before the caller is dropped

  // DOOR.SYS
  std::string doorSysBaudText;     // line 2 as read
  int16_t doorSysParity = 0;       // line 3
  std::string doorSysSecondsLeft;  // line 18 as read
  std::string doorSysMainDir;      // line 33
  std::string doorSysGeneralDir;   // line 34
  std::string doorSysSysopName;    // line 35
  std::string doorSysEventTime;    // line 37
  std::string doorSysAnsiNgText;   // line 39
  std::string doorSysLockingText;  // line 40
  int16_t doorSysDefaultColour = 0;  // line 41
  int16_t doorSysTimeCredits = 0;    // line 42
  std::string doorSysLastCallTime;   // line 45
  int32_t doorSysMaxDailyFiles = 0;  // line 46
  int16_t doorSysDoorsOpened = 0;    // line 51
  int16_t doorSysLineCount = 0;      // lines the file had when read

  // PCBOARD.SYS and USERS.SYS
  std::string pcbSysImage;     // the 128-byte PCBOARD.SYS record as read
  std::string pcbUserImage;    // the caller's 400-byte users-file record as read
  std::string usersSysImage;   // the USERS.SYS record as read (258 or 285 bytes)
  int16_t usersSysVersion = 0;
  std::string pcbDatPath;
  std::string pcbUsersPath;    // PCBOARD.DAT line 29
  int16_t pcbElapsedTime = 0;  // USERS.SYS bytes 220-221

  // DORINFOx.DEF
  std::string dorinfoSysopFirst;  // line 2
  std::string dorinfoSysopLast;   // line 3
  std::string dorinfoBaudLine;    // line 5, e.g. "2400 BAUD,N,8,1"
  std::string dorinfoLine6;
  std::string dorinfoLine13;

  // CALLINFO.BBS
  std::string callinfoLine10;
  std::string callinfoLine11;  // logon time line
  int32_t callinfoLine16 = 0;
  std::string callinfoLine18;  // previous-call date line
  std::string callinfoLine24;
  std::string callinfoLine27;
  std::string callinfoLine28;  // connection type; "LOCAL" means local
  std::string callinfoLine32;
  std::string callinfoLine33;  // searched for "MNP"
  std::string callinfoLine34;
  std::string callinfoLine36;

  // SFDOORS.DAT
  int32_t sfdoorsLine8 = 0;
  std::string sfdoorsLine9;
  std::string sfdoorsAnsiText;       // line 10 as read
  int16_t sfdoorsLine14 = 0;
  int32_t sfdoorsLogonSeconds = 0;   // line 15, seconds after midnight
  std::string sfdoorsLine16;         // line 16 as read, written back unchanged
  std::string sfdoorsLine17;
  std::string sfdoorsLine18;
  std::string sfdoorsLine19;
  std::string sfdoorsLine20;
  std::string sfdoorsLine22;
  std::string sfdoorsLine23;
  int32_t sfdoorsLine25 = 0;
  std::string sfdoorsLine33;

  // USERINFO.DAT
  std::string userinfoLine3;
  std::string userinfoLine4;
  std::string userinfoLine6;  // logon time line
  std::string userinfoLine7;
  std::string userinfoLine9;
  int16_t userinfoLine10 = 0;
  int16_t userinfoLine11 = 0;
  std::string userinfoLine12;
  int16_t userinfoLine13 = 0;
  std::string userinfoLine14;
  std::string userinfoLine16;
  int32_t userinfoLine17 = 0;
  int32_t userinfoLine18 = 0;

  // TRIBBS.SYS
  std::string tribbsLine15;

  // DOOR32.SYS
  int16_t door32CommType = 0;   // line 1: 0 local, 1 serial, 2 telnet socket
  int32_t door32Handle = 0;     // line 2: the COM port, or the socket's descriptor
  int16_t door32Emulation = 0;  // line 10: 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 max graphics
};

extern DoorContext door;

// A field of the record, as the drop-file tables name it.
using TextField = std::string DoorContext::*;
using Int16Field = int16_t DoorContext::*;
using Int32Field = int32_t DoorContext::*;
