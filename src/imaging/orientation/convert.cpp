// Colour-format conversion of rows and whole records. One converter per served pair and sample
// type, chosen once per image or row; pairs without a direct cell go through one intermediate
// format.
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "imaging/orientation/image.h"

namespace orientation {

namespace {

// Turns rows of pixels from one channel layout or colour space into another, with a template
// instance for each format pair and sample type. The character grids are expanded through Pick at
// compile time into tables of function pointers, so choosing a converter at run time is a range
// check and one index. ImgConvertRow uses the direct cell if there is one and otherwise goes
// through a middle format; ImgConvert does the same for an image and can replace its source in
// place. A negative row result means failure, while a served row returns its count.
enum class Kind {
  None,
  Same,
  Move,
  Expand,
  Luma,
  MaxGrey,
  ToYiq,
  FromYiq,
  YiqGrey,
  GreyYiq,
  ToYcc,
  FromYcc
};

// Position of each colour within a pixel, with a = -1 where the format has no alpha. Gray points
// r, g and b at its single sample, so code that reads three colours works on it too.
struct Layout {
  int channels, r, g, b, a;
};

constexpr Layout LayoutOf(int format) {
  switch (format) {
    case ImgRGB:
      return {3, 0, 1, 2, -1};
    case ImgBGR:
      return {3, 2, 1, 0, -1};
    case ImgRGBA:
      return {4, 0, 1, 2, 3};
    case ImgARGB:
      return {4, 1, 2, 3, 0};
    case ImgBGRA:
      return {4, 2, 1, 0, 3};
    case ImgABGR:
      return {4, 3, 2, 1, 0};
    case ImgGray:
      return {1, 0, 0, 0, -1};
    default:
      return {3, 0, 1, 2, -1};  // YIQ and YCbCr: three plain channels
  }
}

// Two packed floats; the size of 8 bytes has to match the last entry of kElementBytes.
struct ComplexSample {
  float re, im;
};

// Alpha for pixels whose source has none. The zero fallback applies to uint16_t, whose grid holds
// plain copies only, so it never reaches a pixel.
template <typename T>
constexpr T OpaqueAlpha() {
  if constexpr (std::is_same_v<T, uint8_t>)
    return 255;
  else if constexpr (std::is_same_v<T, int32_t>)
    return 65280;
  else if constexpr (std::is_same_v<T, float>)
    return 1.0f;
  else if constexpr (std::is_same_v<T, ComplexSample>)
    return ComplexSample{1.0f, 0.0f};
  else
    return T{};
}

// The inverse transforms can leave the byte range: FromYiq on (255, 255, 255) gives 123308 >> 8 =
// 481 for the first channel, which a bare cast would wrap to 225.
inline int32_t Clamp8(int32_t v) { return v <= 0 ? 0 : (v >= 255 ? 255 : v); }

// Floating-point formulas: single-precision coefficients, double sums, single results.
inline float Mix(float c0, float v0, float c1, float v1, float c2, float v2) {
  return static_cast<float>(double{c0} * v0 + double{c1} * v1 + double{c2} * v2);
}

template <typename F>
inline ComplexSample PerPart(F formula, ComplexSample a, ComplexSample b, ComplexSample c) {
  return {formula(a.re, b.re, c.re), formula(a.im, b.im, c.im)};
}

// The three-channel transforms, for one pixel, by sample type.
template <typename T, Kind K>
inline void Transform(T x0, T x1, T x2, T& o0, T& o1, T& o2) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    const int32_t a = x0, b = x1, c = x2;
    if constexpr (K == Kind::ToYiq) {
      // These weights sum to 256, so white stays 255. Those of the next two lines sum to 0 and add
      // 32768, which puts any grey at 128 and keeps the results within 1 to 254, so no clamp is
      // needed.
      o0 = static_cast<uint8_t>((77 * a + 150 * b + 29 * c) >> 8);
      o1 = static_cast<uint8_t>((127 * a - 59 * b - 68 * c + 32768) >> 8);
      o2 = static_cast<uint8_t>((52 * a - 127 * b + 75 * c + 32768) >> 8);
    } else if constexpr (K == Kind::FromYiq) {
      const int32_t y = 256 * a;
      // The constants take out the chroma offset inside the sum, before the one shift. For (100,
      // 128, 128) the sums are 25462, 25658 and 25616, giving 99, 100 and 100, so a round trip can
      // lose a level.
      o0 = static_cast<uint8_t>(Clamp8((y + 292 * b + 166 * c - 58762) >> 8));
      o1 = static_cast<uint8_t>(Clamp8((y - 84 * b - 174 * c + 33082) >> 8));
      o2 = static_cast<uint8_t>(Clamp8((y - 344 * b + 462 * c - 15088) >> 8));
    } else if constexpr (K == Kind::ToYcc) {
      // Luma is compressed: black gives 4096 >> 8 = 16 and white 60196 >> 8 = 235. Chroma stays
      // within 16 to 239, so nothing has to be clamped.
      o0 = static_cast<uint8_t>((66 * a + 129 * b + 25 * c + 4096) >> 8);
      o1 = static_cast<uint8_t>((-37 * a - 74 * b + 112 * c + 32768) >> 8);
      o2 = static_cast<uint8_t>((112 * a - 94 * b - 18 * c + 32768) >> 8);
    } else if constexpr (K == Kind::FromYcc) {
      // Works with 10 fraction bits. The 157824 below is (400 + 833) * 128 and cancels both chroma
      // offsets; white as (235, 128, 128) gives 261048 >> 10 = 254 in all three channels.
      const int32_t k = 1192 * (a - 16);
      o0 = static_cast<uint8_t>(Clamp8((k + 1634 * (c - 128)) >> 10));
      o1 = static_cast<uint8_t>(Clamp8((k - 400 * b - 833 * c + 157824) >> 10));
      o2 = static_cast<uint8_t>(Clamp8((k + 2066 * (b - 128)) >> 10));
    }
  } else if constexpr (std::is_same_v<T, float>) {
    if constexpr (K == Kind::ToYiq) {
      // Float chroma is centred on zero and never clamped, so results may be negative.
      o0 = Mix(0.299f, x0, 0.587f, x1, 0.114f, x2);
      o1 = Mix(0.596f, x0, -0.275f, x1, -0.321f, x2);
      o2 = Mix(0.212f, x0, -0.528f, x1, 0.311f, x2);
    } else if constexpr (K == Kind::FromYiq) {
      o0 = Mix(1.0f, x0, 0.954f, x1, 0.617f, x2);
      o1 = Mix(1.0f, x0, -0.271f, x1, -0.644f, x2);
      o2 = Mix(1.0f, x0, -1.110f, x1, 1.699f, x2);
    } else if constexpr (K == Kind::ToYcc) {
      // Unlike the 8-bit version, luma has no offset of 16 here and its weights sum to 1.
      o0 = Mix(0.299f, x0, 0.587f, x1, 0.114f, x2);
      o1 = Mix(-0.172f, x0, -0.339f, x1, 0.511f, x2);
      o2 = Mix(0.511f, x0, -0.428f, x1, -0.083f, x2);
    } else if constexpr (K == Kind::FromYcc) {
      o0 = Mix(1.0f, x0, 0.0f, x1, 1.371f, x2);
      o1 = Mix(1.0f, x0, -0.336f, x1, -0.698f, x2);
      o2 = Mix(1.0f, x0, 1.732f, x1, 0.0f, x2);
    }
  } else if constexpr (std::is_same_v<T, ComplexSample>) {
    // The transforms are linear, so real and imaginary parts can go through the float version
    // separately.
    float r0 = 0, r1 = 0, r2 = 0, i0 = 0, i1 = 0, i2 = 0;
    Transform<float, K>(x0.re, x1.re, x2.re, r0, r1, r2);
    Transform<float, K>(x0.im, x1.im, x2.im, i0, i1, i2);
    o0 = {r0, i0};
    o1 = {r1, i1};
    o2 = {r2, i2};
  }
}

// Uses the weights of the first ToYiq output, so both ways to grey agree. The last branch only has
// to compile; the integer grids that would need it contain no 'L'.
template <typename T>
inline T Luma(T r, T g, T b) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    return static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
  } else if constexpr (std::is_same_v<T, float>) {
    return Mix(0.299f, r, 0.587f, g, 0.114f, b);
  } else if constexpr (std::is_same_v<T, ComplexSample>) {
    return T{Luma<float>(r.re, g.re, b.re), Luma<float>(r.im, g.im, b.im)};
  } else {
    return T{};
  }
}

// Chroma of a pixel without colour: mid-range for bytes, which store it with an offset, and zero
// for signed float data.
template <typename T>
constexpr T NeutralChroma() {
  if constexpr (std::is_same_v<T, uint8_t>)
    return 127;
  else
    return T{};
}

// Returns count even if it is zero or negative, and then touches neither row; ImgCrop relies on
// this to probe a pair with a count of 0. The kind is resolved at compile time, so the loop does
// not branch on format.
template <typename T, int SF, int DF, Kind K>
int32_t ConvertRowAs(const void* sourceRow, void* destinationRow, int32_t count) {
  if (count < 1) return count;
  constexpr Layout s = LayoutOf(SF);
  constexpr Layout d = LayoutOf(DF);
  const T* src = static_cast<const T*>(sourceRow);
  T* dst = static_cast<T*>(destinationRow);
  if constexpr (K == Kind::Same) {
    std::memcpy(dst, src, sizeof(T) * s.channels * static_cast<size_t>(count));
    return count;
  }
  for (int32_t i = 0; i < count; ++i, src += s.channels, dst += d.channels) {
    if constexpr (K == Kind::Move || K == Kind::Expand || K == Kind::FromYiq ||
                  K == Kind::FromYcc) {
      T r{}, g{}, b{};
      // Replaced only by a Move from a format that has alpha; all other sources come out opaque.
      T alpha = OpaqueAlpha<T>();
      if constexpr (K == Kind::Expand) {
        r = g = b = src[0];
      } else if constexpr (K == Kind::Move) {
        r = src[s.r];
        g = src[s.g];
        b = src[s.b];
        if constexpr (s.a >= 0) alpha = src[s.a];
      } else {
        Transform<T, K == Kind::FromYiq ? Kind::FromYiq : Kind::FromYcc>(src[0], src[1], src[2], r,
                                                                         g, b);
      }
      dst[d.r] = r;
      dst[d.g] = g;
      dst[d.b] = b;
      if constexpr (d.a >= 0) dst[d.a] = alpha;
    } else if constexpr (K == Kind::Luma) {
      dst[0] = Luma<T>(src[s.r], src[s.g], src[s.b]);
    } else if constexpr (K == Kind::MaxGrey) {
      // Takes the strongest colour instead of a weighted mean. Pure blue 255 stays 255 here but
      // becomes (29 * 255) >> 8 = 28 through Luma, so the grey depends on whether the grid cell is
      // 'X' or 'L'.
      T m = src[s.r];
      if (src[s.g] > m) m = src[s.g];
      if (src[s.b] > m) m = src[s.b];
      dst[0] = m;
    } else if constexpr (K == Kind::ToYiq || K == Kind::ToYcc) {
      Transform<T, K>(src[s.r], src[s.g], src[s.b], dst[0], dst[1], dst[2]);
    } else if constexpr (K == Kind::YiqGrey) {
      dst[0] = src[0];
    } else if constexpr (K == Kind::GreyYiq) {
      dst[0] = src[0];
      dst[1] = NeutralChroma<T>();
      dst[2] = NeutralChroma<T>();
    }
  }
  return count;
}

// Cell kinds per sample type; 'S' same, '.' no direct cell (two steps or none).
constexpr char kGridU8[9][10] = {
    "=LMMMMMYC", "E=EEEEEG.", "ML=MMMMY.", "MXM=MMM..", "MXMM=MM..",
    "MXMMM=M..", "MXMMMM=..", "yTyyyyy=.", "c.......=",
};
// Rows are source formats and columns destinations; the tenth character is the string terminator.
// Rows 4 and 6 hold only '=', so float data cannot leave those two formats even in two steps, as
// the first step needs a cell in the same row.
constexpr char kGridF32[9][10] = {
    "=LMMMMMYC", "E=EEEEEG.", "ML=MMMMY.", "MLM=MMMY.", "....=....",
    "M.MMM=M..", "......=..", "yTyyyyy=.", "c.......=",
};
// Matches the float grid except that YCbCr, row and column 8, can only be copied to itself.
constexpr char kGridComplex[9][10] = {
    "=LMMMMMY.", "E=EEEEEG.", "ML=MMMMY.", "MLM=MMMY.", "....=....",
    "M.MMM=M..", "......=..", "yTyyyyy=.", "........=",
};
// Identity only: 16-bit rows can be copied but never change format.
constexpr char kGridU16[9][10] = {
    "=........", ".=.......", "..=......", "...=.....", "....=....",
    ".....=...", "......=..", ".......=.", "........=",
};
constexpr char kGridS32[9][10] = {
    "=.MMMMM..", ".=.......", "..=......", "...=.....", "....=....",
    ".....=...", "......=..", ".......=.", "........=",
};

// The kind is an ordinary argument, so each case is compiled for each sample type and pair,
// including those no grid asks for. The sample templates therefore need a fallback for types
// without a formula.
template <typename T, int SF, int DF>
constexpr ImgRowConverter Pick(char kind) {
  switch (kind) {
    case '=':
      return &ConvertRowAs<T, SF, DF, Kind::Same>;
    case 'M':
      return &ConvertRowAs<T, SF, DF, Kind::Move>;
    case 'E':
      return &ConvertRowAs<T, SF, DF, Kind::Expand>;
    case 'L':
      return &ConvertRowAs<T, SF, DF, Kind::Luma>;
    case 'X':
      // Excluded at compile time for other types: MaxGrey compares samples, and ComplexSample has
      // no ordering.
      if constexpr (std::is_same_v<T, uint8_t>)
        return &ConvertRowAs<T, SF, DF, Kind::MaxGrey>;
      else
        return nullptr;
    case 'Y':
      return &ConvertRowAs<T, SF, DF, Kind::ToYiq>;
    case 'y':
      return &ConvertRowAs<T, SF, DF, Kind::FromYiq>;
    case 'T':
      return &ConvertRowAs<T, SF, DF, Kind::YiqGrey>;
    case 'G':
      return &ConvertRowAs<T, SF, DF, Kind::GreyYiq>;
    case 'C':
      return &ConvertRowAs<T, SF, DF, Kind::ToYcc>;
    case 'c':
      return &ConvertRowAs<T, SF, DF, Kind::FromYcc>;
    default:
      return nullptr;
  }
}

struct Table {
  ImgRowConverter cells[81];
};

// Expands the 81 cells, with I / 9 as source and I % 9 as destination. Cell 16 is source 1,
// destination 7, the 'G' of the 8-bit grid.
template <typename T, size_t... I>
constexpr Table MakeTable(const char (&grid)[9][10], std::index_sequence<I...>) {
  return Table{{Pick<T, static_cast<int>(I / 9), static_cast<int>(I % 9)>(grid[I / 9][I % 9])...}};
}

template <typename T>
constexpr Table MakeTable(const char (&grid)[9][10]) {
  return MakeTable<T>(grid, std::make_index_sequence<81>{});
}

constexpr Table kTableU8 = MakeTable<uint8_t>(kGridU8);
constexpr Table kTableU16 = MakeTable<uint16_t>(kGridU16);
constexpr Table kTableS32 = MakeTable<int32_t>(kGridS32);
constexpr Table kTableF32 = MakeTable<float>(kGridF32);
constexpr Table kTableComplex = MakeTable<ComplexSample>(kGridComplex);
// Indexed by sample type in the same order as kElementBytes. A new type must be added to both and
// to the range checks against 4.
constexpr const Table* kTables[5] = {&kTableU8, &kTableU16, &kTableS32, &kTableF32, &kTableComplex};
constexpr int32_t kElementBytes[5] = {1, 2, 4, 4, 8};

}  // namespace

ImgRowConverter ImgFindConverter(int32_t sourceFormat, int32_t destinationFormat,
                                 int32_t sampleType) {
  // The unsigned cast makes negative values large, so one comparison covers both ends. The highest
  // index is then 8 * 9 + 8 = 80.
  if (static_cast<uint32_t>(sourceFormat) > 8 || static_cast<uint32_t>(destinationFormat) > 8)
    return nullptr;
  if (static_cast<uint32_t>(sampleType) > 4) return nullptr;
  return kTables[sampleType]->cells[sourceFormat * 9 + destinationFormat];
}

// Has to agree with the alpha positions in LayoutOf, which the converters use.
int32_t ImgAlphaIndex(int32_t colorFormat) {
  switch (colorFormat) {
    case ImgRGBA:
    case ImgBGRA:
      return 3;
    case ImgARGB:
    case ImgABGR:
      return 0;
    default:
      return -1;
  }
}

int32_t ImgRouteChannels(int32_t colorFormat) {
  // The routes take neither YCbCr nor the auxiliary greys.
  switch (colorFormat) {
    case ImgYCbCr:
    case ImgAuxGray1:
    case ImgAuxGray2:
    case ImgAuxGray3:
      return 0;
    default:
      return ImgFormatChannels(colorFormat);
  }
}

int32_t ImgConvertRowTwoStep(int32_t sourceFormat, int32_t destinationFormat, int32_t sampleType,
                             const void* source, void* destination, int32_t count) {
  // RGBA in the middle carries alpha across when both ends have it; through RGB it would come back
  // opaque. As an example of the default, 8-bit YIQ to YCbCr has no cell but runs as 'y' and then
  // 'C'.
  int32_t middle = ImgRGB;
  if (ImgAlphaIndex(sourceFormat) != -1 && ImgAlphaIndex(destinationFormat) != -1)
    middle = ImgRGBA;
  else if (sourceFormat == ImgGray)
    middle = ImgGray;
  // Must come before kElementBytes is indexed with the sample type.
  if (static_cast<uint32_t>(sampleType) > 4) return -1;
  const ImgRowConverter first = ImgFindConverter(sourceFormat, middle, sampleType);
  const ImgRowConverter second = ImgFindConverter(middle, destinationFormat, sampleType);
  // Both steps are known before anything is allocated or written, so an unserved pair leaves the
  // destination untouched.
  if (first == nullptr || second == nullptr) return -1;
  const size_t pixels = count > 0 ? static_cast<size_t>(count) : 0;
  void* buffer = ImgMalloc(pixels * ImgRouteChannels(middle) * kElementBytes[sampleType]);
  if (buffer == nullptr) return -1;
  first(source, buffer, count);
  second(buffer, destination, count);
  ImgFree(buffer);
  return count;
}

int32_t ImgConvertRow(int32_t sourceFormat, int32_t destinationFormat, int32_t sampleType,
                      const void* source, void* destination, int32_t count) {
  // A null source counts as nothing to do: it returns 0, which callers testing for a negative
  // result read as served.
  if (source == nullptr) return 0;
  if (static_cast<uint32_t>(sourceFormat) > 8 || static_cast<uint32_t>(destinationFormat) > 8)
    return -1;
  if (destination == nullptr) return -1;
  if (const ImgRowConverter cell = ImgFindConverter(sourceFormat, destinationFormat, sampleType))
    return cell(source, destination, count);
  return ImgConvertRowTwoStep(sourceFormat, destinationFormat, sampleType, source, destination,
                              count);
}

int32_t ImgConvert(OrientationImage* source, int32_t destinationFormat,
                   OrientationImage* destination) {
  OrientationImage* made = nullptr;
  // In-place conversion builds the result in a temporary image and copies it back at the end, so
  // the source pixels remain readable while rows are converted.
  if (destination == nullptr || destination == source) {
    if (ImgCreate(&made) != 0) return ImgErrNullImage;
    destination = made;
  }
  // Tested only after the temporary may have been created, so this path has to release it.
  if (source == nullptr) {
    ImgDestroy(made);
    return ImgErrNullImage;
  }
  const int32_t allocated = ImgAllocate(destination, source->width, source->height,
                                        destinationFormat, source->sampleType);
  if (allocated < 0) {
    ImgDestroy(made);
    return allocated;
  }
  // Looked up once per image; a null cell sends each row through ImgConvertRow and its two steps.
  const ImgRowConverter cell =
      ImgFindConverter(source->colorFormat, destination->colorFormat, source->sampleType);
  bool served = true;
  for (int32_t y = 0; y < source->height; ++y) {
    const uint8_t* from = source->data + static_cast<ptrdiff_t>(y) * source->strideBytes;
    uint8_t* to = destination->data + static_cast<ptrdiff_t>(y) * destination->strideBytes;
    if (cell != nullptr) {
      cell(from, to, source->width);
    } else if (ImgConvertRow(source->colorFormat, destination->colorFormat, source->sampleType,
                             from, to, source->width) < 0) {
      // The remaining rows are still tried. A separate destination has already been through
      // ImgAllocate by now, so on this error its former content cannot be relied on.
      served = false;
    }
  }
  if (made != nullptr) {
    // An unserved pair or a failed copy back leaves the source as it was.
    int32_t result = served ? 0 : ImgErrBadFormat;
    if (served) {
      const int32_t copied = ImgCopy(made, source);
      if (copied < 0) result = copied;
    }
    ImgDestroy(made);
    return result;
  }
  return served ? 0 : ImgErrBadFormat;
}

}  // namespace orientation
