// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The action codes of AVM1 bytecode (SWF versions 3 to 8). Codes from 0x80
// up carry a 16-bit length and a body.
#include <cstdint>

namespace zodi::swf::avm1 {

// Names the numbers found in AVM1 bytecode and clip actions: the operation byte, the type byte of
// a pushed value, the flags of a function and the events of a clip. The values belong to the SWF
// format, so changing one would make existing movies read wrongly. Op and PushType are scoped and
// need a cast from the raw byte; the two flag enums are unscoped, so their members combine and
// test as plain integers.
enum class Op : std::uint8_t {
  End = 0x00,
  // SWF 3
  NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, Stop = 0x07, ToggleQuality = 0x08, StopSounds = 0x09,
  GotoFrame = 0x81, GetUrl = 0x83, WaitForFrame = 0x8A, SetTarget = 0x8B, GoToLabel = 0x8C,
  // SWF 4
  Add = 0x0A, Subtract = 0x0B, Multiply = 0x0C, Divide = 0x0D, Equals = 0x0E, Less = 0x0F, And = 0x10,
  Or = 0x11, Not = 0x12, StringEquals = 0x13, StringLength = 0x14, StringExtract = 0x15, Pop = 0x17,
  ToInteger = 0x18, GetVariable = 0x1C, SetVariable = 0x1D, SetTarget2 = 0x20, StringAdd = 0x21,
  GetProperty = 0x22, SetProperty = 0x23, CloneSprite = 0x24, RemoveSprite = 0x25, Trace = 0x26,
  StartDrag = 0x27, EndDrag = 0x28, StringLess = 0x29, RandomNumber = 0x30, MBStringLength = 0x31,
  CharToAscii = 0x32, AsciiToChar = 0x33, GetTime = 0x34, MBStringExtract = 0x35, MBCharToAscii = 0x36,
  // Call takes its frame from the stack, yet its code is above 0x80, so it still carries a length,
  // which is 0.
  MBAsciiToChar = 0x37, Push = 0x96, Jump = 0x99, GetUrl2 = 0x9A, If = 0x9D, Call = 0x9E,
  GotoFrame2 = 0x9F, WaitForFrame2 = 0x8D,
  // SWF 5
  Delete = 0x3A, Delete2 = 0x3B, DefineLocal = 0x3C, CallFunction = 0x3D, Return = 0x3E, Modulo = 0x3F,
  NewObject = 0x40, DefineLocal2 = 0x41, InitArray = 0x42, InitObject = 0x43, TypeOf = 0x44,
  // Add2, Less2 and Equals2 go by the types of their operands, where the SWF 4 actions Add, Less
  // and Equals work on numbers.
  TargetPath = 0x45, Enumerate = 0x46, Add2 = 0x47, Less2 = 0x48, Equals2 = 0x49, ToNumber = 0x4A,
  ToString = 0x4B, PushDuplicate = 0x4C, StackSwap = 0x4D, GetMember = 0x4E, SetMember = 0x4F,
  Increment = 0x50, Decrement = 0x51, CallMethod = 0x52, NewMethod = 0x53, BitAnd = 0x60, BitOr = 0x61,
  BitXor = 0x62, BitLShift = 0x63, BitRShift = 0x64, BitURShift = 0x65, StoreRegister = 0x87,
  ConstantPool = 0x88, DefineFunction = 0x9B, With = 0x94,
  // SWF 6
  InstanceOf = 0x54, Enumerate2 = 0x55, StrictEquals = 0x66, Greater = 0x67, StringGreater = 0x68,
  // SWF 7
  DefineFunction2 = 0x8E, Extends = 0x69, CastOp = 0x2B, ImplementsOp = 0x2C, Try = 0x8F, Throw = 0x2A,
};

// Value kinds of the Push action.
enum class PushType : std::uint8_t {
  // One Push body may hold several values in a row, so the type also tells how many bytes to step
  // over. The two Constant kinds hold an index into the ConstantPool, of one or two bytes.
  String = 0, Float = 1, Null = 2, Undefined = 3, Register = 4, Boolean = 5, Double = 6, Integer = 7,
  Constant8 = 8, Constant16 = 9,
};

// DefineFunction2 flags (the 16-bit field).
enum FunctionFlags : std::uint16_t {
  // Flags add up: 0x0029 is kPreloadThis, kSuppressArguments and kSuppressSuper. Root, parent and
  // global have no suppress bit.
  kPreloadThis = 0x0001, kSuppressThis = 0x0002, kPreloadArguments = 0x0004, kSuppressArguments = 0x0008,
  kPreloadSuper = 0x0010, kSuppressSuper = 0x0020, kPreloadRoot = 0x0040, kPreloadParent = 0x0080,
  kPreloadGlobal = 0x0100,
};

// Clip event bits of PlaceObject2/3 clip actions (the 32-bit form of SWF 6+).
enum ClipEvent : std::uint32_t {
  // The values suit the four bytes read with the first one highest. A handler for both press and
  // release has 0x000C0000.
  kEventKeyUp = 0x80000000u, kEventKeyDown = 0x40000000u, kEventMouseUp = 0x20000000u,
  kEventMouseDown = 0x10000000u, kEventMouseMove = 0x08000000u, kEventUnload = 0x04000000u,
  kEventEnterFrame = 0x02000000u, kEventLoad = 0x01000000u, kEventDragOver = 0x00800000u,
  kEventRollOut = 0x00400000u, kEventRollOver = 0x00200000u, kEventReleaseOutside = 0x00100000u,
  kEventRelease = 0x00080000u, kEventPress = 0x00040000u, kEventInitialize = 0x00020000u,
  kEventData = 0x00010000u, kEventConstruct = 0x00000400u, kEventKeyPress = 0x00000200u,
  kEventDragOut = 0x00000100u,
};

}  // namespace zodi::swf::avm1
