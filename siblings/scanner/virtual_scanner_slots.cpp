// The capability slots that the table answers alone.

#include <cstring>

#include "virtual_scanner.h"

// Answers capability calls by turning them into a slot number, the caller's message and the
// caller's argument. Arguments that arrive as an IifValue go to HandleByValue and pointers go to
// Handle, and the bool that comes back is passed on to the caller. The slot number is the link to
// the state kept in slots_, so it must stay in step with the interface's slot order. A few methods
// do more: the two document feed calls keep track of the print in the photo feeder, two others
// write their list answers by hand, and one widens its argument first.
bool VirtualScanner::DocumentSource(uint32_t message, IifValue source) {
  return HandleByValue(6, message, source);
}

bool VirtualScanner::ImageType(uint32_t message, IifValue code) {
  return HandleByValue(7, message, code);
}

// Handle takes a void*, so the RangeRecord type is lost at this call. The pointer type in the
// signature and the kind held in the slot's state have to agree, because the compiler can't check
// one against the other. The same holds for the other typed pointers passed to Handle.
bool VirtualScanner::Brightness(uint32_t message, RangeRecord* range) {
  return Handle(8, message, range);
}

bool VirtualScanner::Contrast(uint32_t message, RangeRecord* range) {
  return Handle(9, message, range);
}

bool VirtualScanner::Capability10(uint32_t message, void* value) {
  return Handle(10, message, value);
}

bool VirtualScanner::HalftonePattern(uint32_t message, void* value) {
  return Handle(11, message, value);
}

// The code travels inside the IifValue itself rather than behind a pointer, which is why this goes
// to HandleByValue. Passing it to Handle would mean treating the code as an address.
bool VirtualScanner::Rotation(uint32_t message, IifValue code) {
  return HandleByValue(12, message, code);
}

bool VirtualScanner::Capability13(uint32_t message, uint8_t* frameFlag) {
  return Handle(13, message, frameFlag);
}

bool VirtualScanner::Threshold(uint32_t message, RangeRecord* range) {
  return Handle(14, message, range);
}

bool VirtualScanner::Capability15(uint32_t message, AreaRecord* frame) {
  return Handle(15, message, frame);
}

bool VirtualScanner::Capability16(uint32_t message, IifValue value) {
  return HandleByValue(16, message, value);
}

// Horizontal and vertical resolution are two slots, 17 and 18, with a call for each. This method
// names slot 17 alone, so a caller that wants both directions changed makes both calls.
bool VirtualScanner::XResolution(uint32_t message, RangeRecord* range) {
  return Handle(17, message, range);
}

bool VirtualScanner::YResolution(uint32_t message, RangeRecord* range) {
  return Handle(18, message, range);
}

// The numbers are not continuous: this one follows 18 directly. They are slot numbers and not
// positions in the file, so adding or moving a method here must not renumber its neighbours.
bool VirtualScanner::Capability20(uint32_t message, void* value) {
  return Handle(20, message, value);
}

bool VirtualScanner::XScaling(uint32_t message, RangeRecord* range) {
  return Handle(21, message, range);
}

bool VirtualScanner::YScaling(uint32_t message, RangeRecord* range) {
  return Handle(22, message, range);
}

bool VirtualScanner::HighSpeedScanning(uint32_t message, uint8_t* on) {
  return Handle(23, message, on);
}

bool VirtualScanner::Capability24(uint32_t message, uint32_t* value) {
  return Handle(24, message, value);
}

bool VirtualScanner::Capability25(uint32_t message, uint8_t* value) {
  return Handle(25, message, value);
}

bool VirtualScanner::ColorManagement(uint32_t message, uint8_t* on) {
  return Handle(26, message, on);
}

// The signature carries a bare char pointer and no length. The size of the buffer therefore has to
// be agreed outside this call, both for a text handed in and for one written back.
bool VirtualScanner::ColorProfileName(uint32_t message, char* name) {
  return Handle(27, message, name);
}

bool VirtualScanner::TargetProfileName(uint32_t message, char* name) {
  return Handle(28, message, name);
}

bool VirtualScanner::Capability29(uint32_t message, void* value) {
  return Handle(29, message, value);
}

bool VirtualScanner::Capability30(uint32_t message, uint32_t* kind) {
  return Handle(30, message, kind);
}

bool VirtualScanner::Capability32(uint32_t message, uint32_t* value) {
  return Handle(32, message, value);
}

bool VirtualScanner::Capability33(uint32_t message, uint32_t* value) {
  return Handle(33, message, value);
}

// The message decides what is done with the slot, not the method's name. Whatever message arrives
// is passed on unchanged, so a reading name such as this one does not by itself limit the call to
// reading.
bool VirtualScanner::GetModelId(uint32_t message, uint32_t* modelId) {
  return Handle(34, message, modelId);
}

bool VirtualScanner::Capability35(uint32_t message, char* text) {
  return Handle(35, message, text);
}

bool VirtualScanner::SetScanEnabled(uint32_t message, uint8_t* enabled) {
  return Handle(36, message, enabled);
}

bool VirtualScanner::Capability37(uint32_t message, void* value) {
  return Handle(37, message, value);
}

bool VirtualScanner::Capability39(uint32_t message, void* value) {
  return Handle(39, message, value);
}

bool VirtualScanner::Capability41(uint32_t message, uint8_t* value) {
  return Handle(41, message, value);
}

bool VirtualScanner::ColorCorrection(uint32_t message, IifValue kind) {
  return HandleByValue(42, message, kind);
}

// The switch and its strength are separate slots, 43 here and 44 for the level. This method
// doesn't touch the level, so the two are set by separate calls. Slots 51 and 52, 57 and 58, 61
// and 62, and 64 and 65 are paired in the same way.
bool VirtualScanner::Descreening(uint32_t message, uint8_t* on) { return Handle(43, message, on); }

bool VirtualScanner::DescreeningLevel(uint32_t message, void* value) {
  return Handle(44, message, value);
}

bool VirtualScanner::Capability45(uint32_t message, void* value) {
  return Handle(45, message, value);
}

bool VirtualScanner::Capability46(uint32_t message, uint32_t* value) {
  return Handle(46, message, value);
}

bool VirtualScanner::PreScan(uint32_t message, IifValue on) {
  return HandleByValue(47, message, on);
}

bool VirtualScanner::Focus(uint32_t message, RangeRecord* range) {
  return Handle(48, message, range);
}

bool VirtualScanner::Capability49(uint32_t message, IifValue value) {
  return HandleByValue(49, message, value);
}

bool VirtualScanner::Capability50(uint32_t message, IifValue value) {
  return HandleByValue(50, message, value);
}

bool VirtualScanner::UnsharpMask(uint32_t message, uint8_t* on) { return Handle(51, message, on); }

bool VirtualScanner::UnsharpMaskLevel(uint32_t message, void* value) {
  return Handle(52, message, value);
}

bool VirtualScanner::Capability53(uint32_t message, void* value) {
  return Handle(53, message, value);
}

bool VirtualScanner::Capability54(uint32_t message, uint8_t* value) {
  return Handle(54, message, value);
}

bool VirtualScanner::Gamma(uint32_t message, RangeRecord* range) {
  return Handle(55, message, range);
}

bool VirtualScanner::PrintMatching(uint32_t message, uint8_t* on) {
  return Handle(56, message, on);
}

bool VirtualScanner::DustRemoval(uint32_t message, uint8_t* on) { return Handle(57, message, on); }

bool VirtualScanner::DustRemovalLevel(uint32_t message, void* value) {
  return Handle(58, message, value);
}

bool VirtualScanner::Capability59(uint32_t message, void* value) {
  return Handle(59, message, value);
}

bool VirtualScanner::Capability60(uint32_t message, uint8_t* value) {
  return Handle(60, message, value);
}

bool VirtualScanner::DigitalIce(uint32_t message, uint8_t* on) { return Handle(61, message, on); }

bool VirtualScanner::DigitalIceLevel(uint32_t message, void* value) {
  return Handle(62, message, value);
}

bool VirtualScanner::Capability63(uint32_t message, double* value) {
  return Handle(63, message, value);
}

bool VirtualScanner::GrainReduction(uint32_t message, uint8_t* on) {
  return Handle(64, message, on);
}

bool VirtualScanner::GrainReductionLevel(uint32_t message, void* value) {
  return Handle(65, message, value);
}

// Handle uses one plain void* for values in either direction, so the const must be cast away to
// pass the text at all. The cast doesn't make the text writable: if the caller's text is truly
// constant, Handle may only read through this pointer, since writing to a constant object is
// undefined behaviour in C++.
bool VirtualScanner::SetFrameCounterText(uint32_t message, const char* text) {
  return Handle(66, message, const_cast<char*>(text));
}

bool VirtualScanner::Capability67(uint32_t message, void* value) {
  return Handle(67, message, value);
}

// Runs the ordinary slot handling first, then picks the print that later scans use when the source
// is the photo feeder. Two members carry the result: photoFed_ says that a print is in place, and
// fedPage_ says which one. Calling it twice without an end in between moves on to the following
// print, because the position advances on every successful feed.
bool VirtualScanner::BeginDocumentFeed(uint32_t message, uint8_t* on) {
  // This must come first: a call that the slot refuses returns here, before a sheet has been used
  // up.
  if (!Handle(68, message, on)) return false;
  // Slot 6 is the one DocumentSource sets. Its number is masked before the comparison because it
  // can hold other bits besides the source kind.
  bool photoFeeder = (slots_[6].number & kSourceKindMask) == kSourcePhotoFeeder;
  // A feed needs a set message with the byte exactly 1. Setting 0, or sending another message,
  // leaves the feeder position alone, and the null test guards the read of the byte.
  if (photoFeeder && message == kIifSet && on && *on == 1) {
    // nextPage_ counts from 0, so it equals the page count once the last sheet is taken. With
    // three pages, feeds succeed at 0, 1 and 2 and the fourth is refused at 3. An empty folder is
    // refused at once, as 0 >= 0. The folder's pages are asked for again on each feed, and the
    // refusal leaves photoFed_ and fedPage_ as they were.
    if (nextPage_ >= FeederPages().size())
      return Refuse(kIifErrorFeederEmpty, kIifErrorFeederEmpty);
    photoFed_ = true;
    // The old position is stored and then advanced. A first feed with nextPage_ at 0 gives
    // fedPage_ 0 and leaves nextPage_ at 1, ready for the next feed.
    fedPage_ = nextPage_++;
  }
  return true;
}

// Releases the fed print once the slot has accepted the call. It doesn't look at the source or at
// the byte's value, unlike the begin call, so an accepted set of 0 releases it too.
bool VirtualScanner::EndDocumentFeed(uint32_t message, uint8_t* on) {
  if (!Handle(69, message, on)) return false;
  // The feeder position is not reset here, so the next feed goes on with the following sheet
  // rather than starting over.
  if (message == kIifSet) photoFed_ = false;
  return true;
}

bool VirtualScanner::DropOutChannel(uint32_t message, IifValue channel) {
  return HandleByValue(70, message, channel);
}

bool VirtualScanner::Capability71(uint32_t message, void* value) {
  return Handle(71, message, value);
}

bool VirtualScanner::Capability72(uint32_t message, uint8_t* value) {
  return Handle(72, message, value);
}

bool VirtualScanner::Capability73(uint32_t message, uint32_t* value) {
  return Handle(73, message, value);
}

bool VirtualScanner::Capability74(uint32_t message, uint8_t* value) {
  return Handle(74, message, value);
}

bool VirtualScanner::AutoDocumentSize(uint32_t message, uint8_t* on) {
  return Handle(77, message, on);
}

// The pointer is untyped in the interface too, so the signature says nothing about the layout of
// the tables. Whoever changes that layout must look at how Handle treats slot 78.
bool VirtualScanner::ToneTables(uint32_t message, void* tables) {
  return Handle(78, message, tables);
}

bool VirtualScanner::Capability79(uint32_t message, void* value) {
  return Handle(79, message, value);
}

bool VirtualScanner::Capability81(uint32_t message, void* value) {
  return Handle(81, message, value);
}

bool VirtualScanner::Capability83(uint32_t message, void* value) {
  return Handle(83, message, value);
}

bool VirtualScanner::Capability84(uint32_t message, uint8_t* skewed) {
  return Handle(84, message, skewed);
}

bool VirtualScanner::Capability85(uint32_t message, void* area) {
  return Handle(85, message, area);
}

bool VirtualScanner::Capability86(uint32_t message, uint32_t* on) {
  return Handle(86, message, on);
}

bool VirtualScanner::Capability89(uint32_t message, uint32_t* value) {
  return Handle(89, message, value);
}

bool VirtualScanner::Capability92(uint32_t message, void* value) {
  return Handle(92, message, value);
}

bool VirtualScanner::Capability93(uint32_t message, uint16_t* value) {
  return Handle(93, message, value);
}

bool VirtualScanner::Capability97(uint32_t message, uint8_t* value) {
  return Handle(97, message, value);
}

bool VirtualScanner::Capability98(uint32_t message, AreaRecord* area) {
  return Handle(98, message, area);
}

bool VirtualScanner::Capability99(uint32_t message, AreaRecord* area) {
  return Handle(99, message, area);
}

bool VirtualScanner::Capability100(uint32_t message, AreaRecord* area) {
  return Handle(100, message, area);
}

bool VirtualScanner::Capability101(uint32_t message, uint8_t* value) {
  return Handle(101, message, value);
}

bool VirtualScanner::FilmMode(uint32_t message, uint32_t* mode) {
  return Handle(102, message, mode);
}

bool VirtualScanner::ExposureLevel(uint32_t message, uint32_t* level) {
  return Handle(103, message, level);
}

bool VirtualScanner::Capability106(uint32_t message, void* value) {
  return Handle(106, message, value);
}

bool VirtualScanner::Capability107(uint32_t message, void* value) {
  return Handle(107, message, value);
}

bool VirtualScanner::GetOrientation(uint32_t message, uint32_t* value) {
  return Handle(115, message, value);
}

bool VirtualScanner::BacklightCorrection(uint32_t message, void* value) {
  return Handle(117, message, value);
}

bool VirtualScanner::EnhanceChannel(uint32_t message, uint32_t* channel) {
  return Handle(118, message, channel);
}

bool VirtualScanner::Capability119(uint32_t message, void* value) {
  return Handle(119, message, value);
}

bool VirtualScanner::Capability120(uint32_t message, void* value) {
  return Handle(120, message, value);
}

bool VirtualScanner::Capability121(uint32_t message, void* value) {
  return Handle(121, message, value);
}

bool VirtualScanner::DocumentSkew(uint32_t message, uint8_t* on) {
  return Handle(122, message, on);
}

bool VirtualScanner::Capability124(uint32_t message, void* value) {
  return Handle(124, message, value);
}

bool VirtualScanner::Capability125(uint32_t message, void* value) {
  return Handle(125, message, value);
}

bool VirtualScanner::Capability126(uint32_t message, uint8_t* value) {
  return Handle(126, message, value);
}

bool VirtualScanner::Capability127(uint32_t message, uint8_t* value) {
  return Handle(127, message, value);
}

bool VirtualScanner::Capability129(uint32_t message, uint32_t* value) {
  return Handle(129, message, value);
}

bool VirtualScanner::VerticalBandingImprovement(uint32_t message, uint8_t* on) {
  return Handle(130, message, on);
}

bool VirtualScanner::Capability131(uint32_t message, uint32_t* flagWord) {
  return Handle(131, message, flagWord);
}

bool VirtualScanner::Capability132(uint32_t message, void* value) {
  return Handle(132, message, value);
}

bool VirtualScanner::AasEnabled(uint32_t message, uint8_t* on) { return Handle(133, message, on); }

bool VirtualScanner::Capability134(uint32_t message, void* value) {
  return Handle(134, message, value);
}

bool VirtualScanner::Capability135(uint32_t message, uint8_t* value) {
  return Handle(135, message, value);
}

// The pointer has two meanings. For the list message it is the place where a memory handle is
// stored; for other messages it goes to Handle as the switch byte. A caller asking for the list
// must therefore supply room for a whole HGLOBAL, 4 bytes in a 32-bit build and 8 in a 64-bit one,
// despite the uint8_t type.
bool VirtualScanner::LampSelection(uint32_t message, uint8_t* on) {
  if (message != kIifList) return Handle(136, message, on);
  // The list answers the lamps as a block: the normal one (0) and the alternate one (1).
  if (!BeginListAnswer(136, message, on)) return false;
  // The second argument is a position in the list and not a code. Position 0 happens to hold code
  // 0 here, so reordering the codes would change the default lamp unless the position is changed
  // with them.
  HGLOBAL block = MakeCodeBlock({0, 1}, 0);
  // The caller's memory has not been written at this point, so a failed allocation leaves it
  // untouched.
  if (!block) return Refuse(kIifErrorOutOfMemory);
  // Copies the handle itself, not the block behind it. Copying bytes avoids assuming that a byte
  // pointer is aligned for a handle. The block is not freed here, as the caller needs it after the
  // return.
  std::memcpy(on, &block, sizeof block);
  return true;
}

bool VirtualScanner::Capability137(uint32_t message, ShortArrayBlock* block) {
  return Handle(137, message, block);
}

bool VirtualScanner::BlankPageSkipLevel(uint32_t message, uint32_t* level) {
  return Handle(138, message, level);
}

bool VirtualScanner::TextEnhanceLevel(uint32_t message, uint32_t* level) {
  return Handle(139, message, level);
}

bool VirtualScanner::Capability140(uint32_t message, uint8_t* value) {
  return Handle(140, message, value);
}

bool VirtualScanner::Capability141(uint32_t message, AreaRange* range) {
  return Handle(141, message, range);
}

bool VirtualScanner::Capability142(uint32_t message, void* value) {
  return Handle(142, message, value);
}

bool VirtualScanner::EdgeFill(uint32_t message, uint8_t* on) { return Handle(143, message, on); }

bool VirtualScanner::EdgeFillValue(uint32_t message, void* margins) {
  return Handle(144, message, margins);
}

bool VirtualScanner::DropOut(uint32_t message, void* value) { return Handle(145, message, value); }

bool VirtualScanner::ColorEnhance(uint32_t message, void* value) {
  return Handle(146, message, value);
}

bool VirtualScanner::DoubleFeedDetection(uint32_t message, void* value) {
  return Handle(148, message, value);
}

bool VirtualScanner::Capability149(uint32_t message, HGLOBAL* block) {
  return Handle(149, message, block);
}

bool VirtualScanner::PunchHoleRemoval(uint32_t message, uint8_t* on) {
  return Handle(150, message, on);
}

// For the list message the pointer must lead to two doubles, 16 bytes, since both ends of the
// range are written in place. Unlike the lamp list, no memory block is allocated, so there is
// nothing for the caller to free.
bool VirtualScanner::OverScanMargin(uint32_t message, double* margin) {
  if (message != kIifList) return Handle(151, message, margin);
  // The list answers the range in inches: the smallest and the largest margin.
  if (!BeginListAnswer(151, message, margin)) return false;
  margin[0] = 0.0;
  margin[1] = 0.1;
  return true;
}

bool VirtualScanner::OverScanMode(uint32_t message, uint32_t* mode) {
  return Handle(152, message, mode);
}

// The set takes one byte, on or off, while the slot keeps a list; the byte is widened so that
// no more than it is read.
bool VirtualScanner::CompressionTransfer(uint32_t message, void* value) {
  // Messages other than a set keep the caller's own pointer, because an answer has to land in the
  // caller's memory and not in a local copy. A null pointer is passed on too, which keeps the read
  // below from touching it.
  if (message != kIifSet || !value) return Handle(153, message, value);
  // A byte of 1 becomes the 32-bit number 1, with the upper three bytes zero. Reading 32 bits
  // straight from the caller would mix in whatever lies beside that byte.
  uint32_t on = *static_cast<const uint8_t*>(value);
  // The address of a local is passed, so it is valid only until this call returns. Handle must
  // copy the number and not keep the pointer.
  return Handle(153, message, &on);
}

bool VirtualScanner::AutoRotation(uint32_t message, uint8_t* on) {
  return Handle(154, message, on);
}

bool VirtualScanner::CompressionQuality(uint32_t message, uint32_t* quality) {
  return Handle(155, message, quality);
}

bool VirtualScanner::CompressionKind(uint32_t message, uint32_t* kind) {
  return Handle(156, message, kind);
}

bool VirtualScanner::BookSpineCorrection(uint32_t message, uint8_t* offered) {
  return Handle(157, message, offered);
}

bool VirtualScanner::Capability158(uint32_t message, void* value) {
  return Handle(158, message, value);
}

// Passes on just the on/off byte. The second-image record in secondImage_ is separate state that
// this method doesn't set or clear itself.
bool VirtualScanner::SecondImage(uint32_t message, uint8_t* on) { return Handle(159, message, on); }

bool VirtualScanner::GetBusy(uint32_t message, uint8_t* busy) { return Handle(161, message, busy); }

bool VirtualScanner::Capability162(uint32_t message, void* value) {
  return Handle(162, message, value);
}

bool VirtualScanner::Capability163(uint32_t message, uint32_t* kind) {
  return Handle(163, message, kind);
}

bool VirtualScanner::Capability164(uint32_t message, uint8_t* value) {
  return Handle(164, message, value);
}

bool VirtualScanner::Capability165(uint32_t message, uint32_t* value) {
  return Handle(165, message, value);
}

bool VirtualScanner::Capability166(uint32_t message, void* value) {
  return Handle(166, message, value);
}

bool VirtualScanner::Capability167(uint32_t message, uint32_t* value) {
  return Handle(167, message, value);
}

bool VirtualScanner::Capability168(uint32_t message, void* value) {
  return Handle(168, message, value);
}

bool VirtualScanner::Capability170(uint32_t message, void* value) {
  return Handle(170, message, value);
}

// Slot 171 is the highest number used here. slots_ has 173 entries, so 172 is the last valid
// index, and a slot beyond that needs a larger array first.
bool VirtualScanner::ColorSlipReduction(uint32_t message, uint8_t* on) {
  return Handle(171, message, on);
}
