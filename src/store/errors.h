// The engine's error numbers. Every public operation leaves 0 or one of these in
// Engine::EngineError.
#pragma once

#include <cstdint>
#include <string>

namespace vx::engine_error {

constexpr uint16_t kNone = 0;
constexpr uint16_t kCreatePathNotFound = 9900;
constexpr uint16_t kTooManyOpenFiles = 9901;
constexpr uint16_t kFileNotFound = 9903;
constexpr uint16_t kInvalidHandle = 9904;
constexpr uint16_t kInvalidAccess = 9908;
constexpr uint16_t kTooFewBuffers = 10000;
constexpr uint16_t kInsertRecordRolledBack = 10001;
constexpr uint16_t kRemoveRecordRolledBack = 10002;
constexpr uint16_t kInsertKeyRolledBack = 10003;
constexpr uint16_t kRemoveKeyRolledBack = 10004;
constexpr uint16_t kBlockDamaged = 10010;  // also: any inconsistency found in a block's files
constexpr uint16_t kRecordTooShort = 10020;
constexpr uint16_t kNoMemoryDescriptors = 10030;
constexpr uint16_t kTooManyIndexes = 10050;
constexpr uint16_t kBadKeyLength = 10055;
constexpr uint16_t kHeaderTooManyIndexes = 10060;
constexpr uint16_t kReadPastEnd = 10070;
constexpr uint16_t kDiskFull = 10075;
constexpr uint16_t kBlockNotOpen = 10080;
constexpr uint16_t kNoMemoryNewBlock = 10090;
constexpr uint16_t kNoMemoryOpen = 10100;
constexpr uint16_t kDriveNotReady = 10110;
constexpr uint16_t kPageSizeKeyLength = 10120;
constexpr uint16_t kPageSizeShape = 10121;
constexpr uint16_t kKeyTooLong = 10125;
constexpr uint16_t kWriteRecordOutOfRange = 10130;  // 0, negative or beyond the allocated count
constexpr uint16_t kRemoveRecordOutOfRange = 10135;
constexpr uint16_t kDosError = 10140;
constexpr uint16_t kInUse = 10150;  // another program holds the block (a DOS lock violation)
constexpr uint16_t kCloseFailed = 10160;
constexpr uint16_t kIndexOutOfRange = 10164;
constexpr uint16_t kFreeListDamaged = 10170;
constexpr uint16_t kJournalDamaged = 10180;
// The host failed to make written data durable: the block is closed with no further write and
// its journal left for the next open to undo the change.
constexpr uint16_t kFlushFailed = 10190;
constexpr uint16_t kNoEntryAtLeast = 10210;
constexpr uint16_t kEntryNotPresent = 10220;
constexpr uint16_t kEntryPresent = 10230;
constexpr uint16_t kNoEntryAfter = 10240;
constexpr uint16_t kEndOfIndex = 10250;
constexpr uint16_t kBeginningOfIndex = 10260;
constexpr uint16_t kEntryNotFound = 10270;
constexpr uint16_t kReadOnlyBlock = 10397;
constexpr uint16_t kJournalReadOnly = 10440;
constexpr uint16_t kInvalidBlock = 10445;
constexpr uint16_t kInProgress = 10446;
constexpr uint16_t kAlreadyStarted = 10450;
constexpr uint16_t kNotStarted = 10455;

}  // namespace vx::engine_error

namespace vx {
// What an engine error number means, in plain words.
const char* EngineErrorMeaning(uint16_t error);
// The same, with the cause of a rollback when there is one: "adding a record failed and was
// undone (the disk is full)".
std::string EngineErrorMeaning(uint16_t error, uint16_t cause);
}  // namespace vx
