#pragma once

// One setting file in memory: its path, number and header identity, and the items of every
// section. A save writes a new file beside the old one and then replaces it, so that a failed or
// interrupted save leaves the old file whole.

#include <cstdint>
#include <memory>
#include <string>

#include "settings/text/ssf_document.h"

class CSSFSetting {
 public:
  CSSFSetting();
  virtual ~CSSFSetting();
  CSSFSetting(const CSSFSetting&) = delete;
  CSSFSetting& operator=(const CSSFSetting&) = delete;

  /// Mode 0 reads an existing file, 1 creates a new one (a file holding only the mark), 2 reads
  /// or starts afresh with the header items when the file is missing or refused.
  virtual int32_t Open(const char* productId, uint16_t languageId, const char* path, int32_t mode);
  /// Builds the setting from multibyte text (below 16383 bytes).
  virtual int32_t OpenText(const char* productId, uint16_t languageId, const char* text,
                           uint32_t length);
  virtual int32_t Save();
  virtual int32_t GetString(int32_t key, int32_t side, int32_t index, char* buffer, uint32_t size);
  virtual int32_t GetInt(int32_t key, int32_t side, int32_t index, int32_t* value);
  virtual int32_t SetString(int32_t key, int32_t side, int32_t index, const char* value);
  virtual int32_t SetInt(int32_t key, int32_t side, int32_t index, int32_t value);
  /// 0 removes Name and Unit; 50, 55, 60, 65, 100 and 150 empty their whole family.
  virtual void ClearSection(int32_t section);
  virtual bool HasSection(int32_t section);
  virtual void FreeAll();
  virtual bool WriteHeader();

  int32_t GetSettingNumber(int32_t* number) const;
  /// Deletes the file at the path, then frees the data. False when the file stays.
  bool DeleteSettingFile();
  /// True when the file at the path can be written; a missing file counts as writable when its
  /// folder can take it.
  bool CanWrite() const;
  bool IsOpen() const { return open_; }
  const std::string& Path() const { return path_; }
  const SsfDocument& Document() const { return document_; }
  SsfDocument& Document() { return document_; }
  /// Reads the file again from disk, dropping changes in memory.
  int32_t Reload();

 private:
  /// The end of reading a file or text: open on success, emptied otherwise; answers the code.
  int32_t TakeReadResult(int32_t code);

  SsfDocument document_;
  bool open_ = false;
  int32_t number_ = 0;
  uint16_t languageId_ = 0;
  std::string productId_;
  std::string path_;
};

/// The codec of the running system's ANSI code page.
const SsfCodec& SystemCodec();
