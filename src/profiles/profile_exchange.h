#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <stdexcept>
#include <vector>

#include "profiles/profile_fields.h"
#include "profiles/profile_options.h"

namespace quorvane {

// The profile exchange file (JSON) that carries a station's profiles to
// another: every field of the profile file under its name there, and the
// options kept beside the file. Layout in docs/profile-exchange.md.
inline constexpr int kProfileExchangeVersion = 1;

struct TExchangedProfile {
  TProfileValues values;
  TProfileOptions options;
};

// A file that is refused as a whole; what() says (German, UTF-8) which entry
// and which field, and why.
class TProfileExchangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The exchange file of `profiles`, in their order.
QByteArray WriteProfileExchange(const std::vector<TExchangedProfile>& profiles);
// The profiles of an exchange file, each value as the profile file would
// store it; a field an entry leaves out has the value a first new profile has
// (a null stays null). Throws TProfileExchangeError for anything the file does not
// allow: other JSON, another version, an unknown field, a value of the wrong
// type or too long for its field, a folder that is not an absolute path, two
// profiles with one ID.
std::vector<TExchangedProfile> ReadProfileExchange(QByteArrayView bytes);

}  // namespace quorvane
