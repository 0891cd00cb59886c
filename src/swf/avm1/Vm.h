// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The AVM1 interpreter: runs action blocks (frame actions, init actions,
// clip and button actions, event handlers) of one movie with its heap,
// globals, built-in objects and limits. Plain C++; the movie player (or a
// test) is its Host and gives clips their DisplayClip.
//
// Limits that keep a damaged or hostile script from crashing the program,
// taking its memory or freezing the lesson: a budget of work per frame and
// per handler (see kWorkPerSecond), nested calls of every kind up to the
// call depth, one memory budget for all the movie keeps (kMemoryBudget,
// after which no script runs), strings of at most kMaxStringBytes, arrays
// of at most kMaxArrayLength, a stack of at most kMaxStack values; a
// stopped script is reported once per kind, and a damaged action record
// ends its block. Interrupt stops scripts from another thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "swf/avm1/DisplayClip.h"
#include "swf/avm1/Object.h"
#include "swf/avm1/Value.h"

namespace zodi::swf::avm1 {

class Host {
 public:
  virtual ~Host() = default;
  // One trace() line.
  virtual void Trace(const std::string& line) = 0;
  // Milliseconds since the movie started (getTimer, Date).
  virtual double Timer() = 0;
  // The root clip object of _levelN, nullptr when there is none.
  virtual Object* Level(int n) = 0;
  // A problem reported to the player (once per kind and movie).
  virtual void Problem(const std::string& message) = 0;
  // Wall-clock time in milliseconds since 1970 for Date (tests fix it).
  virtual double WallClock() = 0;
  // Actions that need the player's stage (clip methods, CloneSprite,
  // RemoveSprite, StartDrag...) go through these; the defaults do nothing.
  virtual void CloneSprite(Object* source, const std::string& name, int depth) {}
  virtual void RemoveSprite(Object* clip) {}
  virtual void StartDrag(Object* clip, bool lockCenter, const double* rect) {}
  virtual void StopDrag() {}
  virtual void StopSounds() {}
  virtual void SetQuality(const std::string& quality) {}
  virtual std::string Quality() { return "HIGH"; }
};

// What scripts read of the learner's input: keys held (virtual-key codes
// as Flash numbers them), the last key, the pointer on the stage (pixels),
// and whether the movie hid the pointer.
struct InputState {
  bool keys[256] = {};
  bool toggled[256] = {};  // flips with each press of the key (Caps Lock's light and the like)
  int lastCode = 0;
  int lastAscii = 0;
  double mouseX = 0, mouseY = 0;
  bool pointerHidden = false;
  double stageWidth = 0, stageHeight = 0;
};

// A thrown script value unwinding the C++ stack.
struct ScriptThrow {
  Value value;
};
// The running script is stopped (budget, recursion, sizes).
struct ScriptAbort {};

class Vm {
 public:
  // Work scripts may do, in units: a simple action is one, and natives
  // that copy, search or reshape charge by the size they touch (one unit
  // for every 64 bytes of text, one for every array element moved or
  // made). kWorkPerSecond units stand for a second of Flash Player's time,
  // so a script may do about 15 seconds of it (or what the movie's
  // ScriptLimits tag says), one frame's scripts together as much.
  static constexpr std::int64_t kWorkPerSecond = 20'000'000;
  static constexpr int kDefaultTimeoutSeconds = 15;
  static constexpr std::int64_t kFrameBudget = kWorkPerSecond * kDefaultTimeoutSeconds;
  static constexpr std::int64_t kHandlerBudget = kFrameBudget;
  static constexpr std::size_t kTextBytesPerUnit = 64;
  // Calls nest at most this deep (natives, getters, setters, watches and
  // the valueOf and toString of conversions included); a ScriptLimits tag
  // may lower it (deeper nesting would outgrow the C++ stack).
  static constexpr int kMaxCallDepth = 256;
  // What everything a movie's scripts keep may take together: strings,
  // objects and their properties, array elements, texts of fields.
  // Beyond it the script stops and the movie plays on without scripts.
  static constexpr std::size_t kMemoryBudget = 256u << 20;
  // What the heap's bookkeeping adds to a cell, and what a property takes
  // with its key, name, slot and index entry.
  static constexpr std::size_t kCellBytes = 64;
  static constexpr std::size_t kPropertyBytes = 256;
  static constexpr std::size_t kMaxStringBytes = 8u << 20;
  static constexpr std::size_t kMaxArrayLength = 1u << 20;
  static constexpr std::size_t kMaxStack = 1u << 20;
  // Prototype chains are followed this far (a longer one is a loop).
  static constexpr int kMaxPrototypeDepth = 256;

  Vm(int version, Host& host);
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  int Version() const { return version_; }
  bool CaseSensitive() const { return version_ >= 7; }
  Host& GetHost() { return host_; }

  // --- heap -----------------------------------------------------------------
  String* NewString(std::string text);
  Value Str(std::string text) { return Value(NewString(std::move(text))); }
  Object* NewObject(Object* proto);
  Object* NewObject() { return NewObject(objectProto); }
  ArrayObject* NewArray();
  Function* NewNative(NativeFn fn, int magic = 0);
  // A native method on `o`, hidden from for-in.
  Function* Method(Object* o, const std::string& name, NativeFn fn, int magic = 0);
  // A class: the native constructor `ctor` named `name` on `package` (the
  // global object for most), `proto` its prototype.
  Function* DefineClass(Object* package, const std::string& name, NativeFn ctor, Object* proto);
  // Registers a cell made outside the New* functions.
  template <class T>
  T* Adopt(T* cell) {
    Link(cell);
    Charge(cell, sizeof(T) + kCellBytes);
    return cell;
  }
  // Frees what cannot be reached from the globals, the given roots and the
  // host's clips (`roots` is called to list them). Only between scripts.
  void Collect(const std::vector<Object*>& roots);
  std::size_t LiveCells() const { return cells_; }
  std::size_t AllocatedSinceCollect() const { return allocatedSinceCollect_; }
  std::size_t BytesSinceCollect() const { return bytesSinceCollect_; }

  // --- conversions ----------------------------------------------------------
  double ToNumber(const Value& v) { return ToNumber(v, version_); }
  std::string ToString(const Value& v) { return ToString(v, version_); }
  // As code of `version` converts (a function of a version 4 movie runs
  // by the rules of version 5).
  double ToNumber(const Value& v, int version);
  std::string ToString(const Value& v, int version);
  static bool ToBoolean(const Value& v, int version);
  bool ToBoolean(const Value& v) const { return ToBoolean(v, version_); }
  Object* ToObject(const Value& v);  // nullptr for undefined and null
  // Makes `o` the String object of `text`.
  void MakeStringWrapper(Object* o, String* text);
  Value ToPrimitive(const Value& v, bool preferString = false);
  std::string TypeOf(const Value& v);
  // Writes a traced text to the host: the text of a version 5 movie or
  // older is code page 1252, a CR inside it breaks the line.
  void TraceText(std::string text);
  // The lookup key of a name (lower case where names ignore case).
  std::string Key(const std::string& name) const;

  // --- properties -----------------------------------------------------------
  Value Get(Object* o, const std::string& name);
  // `o`, or for a clip that has left the stage the clip now at its path.
  static Object* Live(Object* o) {
    if (o && o->clip && !o->clip->OnStage())
      if (Object* now = o->clip->Successor()) return now;
    return o;
  }
  void Set(Object* o, const std::string& name, const Value& v);
  bool Has(Object* o, const std::string& name);
  bool HasOwn(Object* o, const std::string& name);
  bool Delete(Object* o, const std::string& name);
  // A hidden own value (methods, constants of the built-ins).
  void Hidden(Object* o, const std::string& name, const Value& v, std::uint16_t flags = kDontEnum);
  // A member of any value. A name an object does not have is given to
  // the nearest function __resolve up its chain (with the object as this).
  Value GetMember(const Value& object, const Value& name);
  Value Resolve(Object* o, const std::string& name);
  void SetMember(const Value& object, const Value& name, const Value& v);
  // Elements of arrays, as properties named by their indexes are: whether
  // one exists, its own value (undefined when missing), setting it (made
  // when missing, the length grown; flags and a getter or setter of its
  // own are kept to), deleting it (not when DontDelete), a new length
  // (elements past it deleted). Within kMaxArrayLength.
  bool ElementExists(ArrayObject* a, std::size_t i);
  Value GetElement(ArrayObject* a, std::size_t i);
  void SetElement(ArrayObject* a, std::size_t i, const Value& v);
  bool DeleteElement(ArrayObject* a, std::size_t i);
  void SetLength(ArrayObject* a, double length);
  // Gives every existing element of a dense array its own property.
  void MakeSparse(ArrayObject* a);
  // for-in names in the order Enumerate pushes them: each object's own
  // enumerable names oldest first, then its prototype's (a name seen
  // once is not given again), clip children.
  std::vector<std::string> EnumerableNames(Object* o);
  bool InstanceOf(Object* o, Object* ctor);
  Object* BoxThroughGlobal(const Value& v);
  bool InstanceOfOperands(Object* o, const Value& ctorValue);

  // --- running --------------------------------------------------------------
  // Runs an action block with `clip` as this and target: frame actions,
  // init actions, clip events. Exceptions thrown by the script and aborts
  // are caught and reported.
  void RunBlock(const Code& code, Object* clip);
  // Calls `fn` (a function value) with `self`; throws ScriptThrow and
  // ScriptAbort through when `guard` is false.
  Value Call(const Value& fn, const Value& self, const std::vector<Value>& args);
  Value Call(const Value& fn, const Value& self, const Value* args, int count);
  // Calls the method `name` of `o` when it exists, catching script errors:
  // the handlers of events. Returns false when there is no such function.
  bool CallHandler(Object* o, const std::string& name, const std::vector<Value>& args = {});
  Value Construct(const Value& ctor, const Value* args, int count);
  // Called by a native constructor that refuses its arguments: the `new`
  // that runs it gives undefined.
  void RefuseConstruction() { constructionRefused_ = true; }

  // Budgets: the frame's is set anew by BeginFrame (which also empties the
  // stack the frame's blocks share); each RunBlock and CallHandler has its
  // own on top.
  void BeginFrame() {
    frameBudget_ = frameBudgetSize_;
    if (activations_.empty()) stack_.clear();
  }
  void SetBudgets(std::int64_t frame, std::int64_t handler) {
    frameBudget_ = frameBudgetSize_ = frame;
    handlerBudgetSize_ = handler;
  }
  // A ScriptLimits tag: how deep calls may nest, how many seconds of work
  // one frame's scripts may do.
  void SetScriptLimits(int maxCallDepth, int timeoutSeconds);
  std::int64_t ActionsRun() const { return actionsRun_; }
  // Work done by a native: `units` (see kWorkPerSecond); stops the script
  // when its budget is spent.
  void Spend(std::int64_t units) {
    handlerBudget_ -= units;
    frameBudget_ -= units;
    if (handlerBudget_ < 0 || frameBudget_ < 0 || interrupted_.load(std::memory_order_relaxed)) BudgetSpent();
  }
  // The work of copying or searching `bytes` of text.
  void SpendOnText(std::size_t bytes) { Spend(static_cast<std::int64_t>(bytes / kTextBytesPerUnit)); }
  // Array elements made or freed since the array was last counted.
  void ChargeItems(ArrayObject* a);
  // What a cell holds changed by `delta` bytes (the text of a field): it is
  // counted until the cell is freed.
  void ChargeContents(Cell* c, std::ptrdiff_t delta);
  std::size_t MemoryInUse() const { return heapBytes_; }
  // The memory budget ran out: no script of the movie runs any more.
  bool ScriptsOff() const { return scriptsOff_; }
  // Stops the running script at once, as a spent budget does, and every
  // later one (the movie is going away). Safe from any thread.
  void Interrupt() { interrupted_.store(true, std::memory_order_relaxed); }
  // Reports a problem to the host once per movie and kind.
  void ReportOnce(const std::string& kind, const std::string& message);

  // A thrown TypeError-like value with a message.
  [[noreturn]] void ThrowError(const std::string& message);

  // Built-in objects.
  Object* global = nullptr;
  Object* objectProto = nullptr;
  Object* functionProto = nullptr;
  Object* arrayProto = nullptr;
  Object* stringProto = nullptr;
  Object* numberProto = nullptr;
  Object* booleanProto = nullptr;
  Object* dateProto = nullptr;
  Object* errorProto = nullptr;
  Object* clipProto = nullptr;      // MovieClip.prototype (the player adds the stage methods)
  Object* buttonProto = nullptr;
  Object* textFieldProto = nullptr;
  Object* soundProto = nullptr;
  Object* colorProto = nullptr;
  Object* keyObject = nullptr;    // Key, Mouse and Stage broadcast to their listeners
  Object* mouseObject = nullptr;
  Object* stageObject = nullptr;
  InputState input;

  // The clip a running script targets (for the stage's natives), nullptr
  // between scripts.
  Object* CurrentTarget() const;
  Object* CurrentThis() const;
  // A clip reached from `from` by a target path (slash or dot syntax,
  // "_root", "_parent", "_levelN", ".."); nullptr when there is none.
  Object* ResolvePath(Object* from, const std::string& path);

  // Intervals (setInterval) and timeouts (setTimeout, `once`): the player
  // calls RunTimers once a frame, which runs each as often as it fell due.
  int AddTimer(const Value& fn, Object* self, const std::string& method, double intervalMs,
               std::vector<Value> args, bool once = false);
  void RemoveTimer(int id);
  void RunTimers(double nowMs);

  // Listeners of Key, Mouse, Stage (AsBroadcaster): the player broadcasts.
  void Broadcast(Object* source, const std::string& event, const std::vector<Value>& args = {});

  // Extra roots: built-ins made by the host (Key, Mouse...).
  void KeepAlive(Object* o) { extraRoots_.push_back(o); }

 private:
  struct Activation;
  enum class Exit { End, Return, Jump };
  struct Result {
    Exit exit = Exit::End;
    std::uint32_t pc = 0;
  };

  void Link(Cell* c);
  void InitBuiltins();
  struct Step;
  Result Run(Activation& a, std::uint32_t begin, std::uint32_t end);
  // The actions Run hands on by kind: the timeline, clips and the player;
  // operators on values; variables, members, objects and calls.
  void MovieAction(Step& step);
  DisplayClip* LostTarget(Activation& a);
  int PropertyIndex(const Value& v);
  Object* FunctionBase(Object* timeline, Object* self);
  void OperatorAction(Step& step);
  void PopInts(Step& step, std::int32_t& x, std::int32_t& b);
  bool LooseEquals(const Value& l, const Value& r, int version);
  void ObjectAction(Step& step);
  Value CallFunction(Function* f, const Value& self, const Value* args, int count, Object* home);
  Value GetVariable(Activation& a, const std::string& name);
  Value FindVariable(Activation& a, const std::string& name);
  void SetVariable(Activation& a, const std::string& name, const Value& v);
  Object* FindVariableHolder(Activation& a, const std::string& name);
  // A variable name with a path: the object it names and the last name;
  // false for a plain name.
  bool SplitVariablePath(Activation& a, const std::string& name, Object*& holder, std::string& last,
                         Value* holderValue = nullptr);
  Value GetSpecial(Activation& a, const std::string& name, bool& found);
  Function* MakeFunction(Activation& a, const std::uint8_t* body, std::uint32_t length, std::uint32_t codeStart,
                         std::uint32_t codeSize, bool v2);
  void Spend() { Spend(1); }
  [[noreturn]] void BudgetSpent();
  std::string Cap(std::string s);
  void Charge(Cell* c, std::size_t bytes);
  void OutOfMemory();  // throws ScriptAbort when a script runs
  [[noreturn]] void TooDeep();
  // A thrown value no script caught: reported, and the debug player's
  // warning traced.
  void Uncaught(const Value& thrown);

  int version_;
  std::uint16_t hiddenFlags_;  // FlagsHidingFrom(version_)
  Host& host_;
  Cell* cells_head_ = nullptr;
  std::size_t cells_ = 0;
  std::size_t allocatedSinceCollect_ = 0;
  std::size_t bytesSinceCollect_ = 0;
  std::vector<Value> stack_;
  std::vector<Activation*> activations_;
  int callDepth_ = 0;
  int maxCallDepth_ = kMaxCallDepth;
  std::size_t heapBytes_ = 0;     // charges of the live cells
  bool scriptsOff_ = false;
  std::unordered_map<const std::uint8_t*, String*> literals_;  // Push's strings by their place in the code
  bool constructionRefused_ = false;
  int running_ = 0;  // scripts, handlers and host calls running now (nested)
  struct Running {
    explicit Running(Vm& vm) : vm(vm) { ++vm.running_; }
    ~Running() { --vm.running_; }
    Vm& vm;
  };
  // A call whose function, when it is a script's, runs as a method of
  // `home` (its super is home's prototype; nullptr: this's prototype).
  Value CallFrom(Object* home, const Value& fn, const Value& self, const Value* args, int count);
  Value CallInside(const Value& fn, const Value& self, const Value* args, int count, Object* home = nullptr);
  // A getter, setter or watch handler of the property `key` of `holder`.
  // Flash Player passes over such a call nested kMaxAccessorNesting deep
  // in calls of the same one, and the script goes on: the call gives
  // undefined and `called` is false.
  enum class Accessor { Getter, Setter, Watch };
  static constexpr int kMaxAccessorNesting = 65;
  Value CallAccessor(Accessor kind, Object* holder, const std::string& key, Object* fn, const Value& self,
                     const Value* args, int count, bool* called = nullptr);
  // The nesting of the accessors of each property being called; a deleted
  // property's counts go with it (one added again under its name starts
  // anew). A getter or setter that returns takes one off the count of the
  // kind last called for the property, not its own: after a getter and a
  // setter that call each other to the limit the getter stays passed over,
  // giving what it last gave.
  struct AccessorState {
    int nesting[3] = {0, 0, 0};  // by Accessor
    Accessor last = Accessor::Getter;
    Value lastGot;
    bool got = false;
  };
  std::map<std::pair<const Object*, std::string>, std::shared_ptr<AccessorState>> accessorNesting_;
  Value CallGetter(Object* holder, Property* pr, const Value& self);
  void CallSetter(Object* holder, const std::string& key, Object* setter, const Value& self, const Value& v);
  Value CallNative(Function* f, const Value& self, const Value* args, int count);
  std::int64_t frameBudget_ = kFrameBudget;
  std::int64_t frameBudgetSize_ = kFrameBudget;
  std::int64_t handlerBudget_ = kHandlerBudget;
  std::int64_t handlerBudgetSize_ = kHandlerBudget;
  std::int64_t actionsRun_ = 0;
  std::atomic<bool> interrupted_{false};
  std::set<std::string> reported_;
  std::vector<Object*> extraRoots_;
  struct Timer {
    int id;
    Value fn;
    Object* self;
    std::string method;
    double interval;
    double due;
    std::vector<Value> args;
    bool once = false;
  };
  std::vector<Timer> timers_;
  int nextTimer_ = 1;
  std::uint32_t randomState_ = 0x2545F491u;

 public:
  // Random numbers of random() and Math.random (a fixed seed: runs repeat).
  double NextRandom();
};

}  // namespace zodi::swf::avm1
