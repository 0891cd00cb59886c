// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ZipArchive.h"

#include <zip.h>

namespace zodi {

namespace {

std::string ZipErrorText(int code, const std::string& path) {
  switch (code) {
    case ZIP_ER_NOENT: return "No se encuentra el archivo \"" + path + "\".";
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: return "No se puede leer el archivo \"" + path + "\".";
    case ZIP_ER_NOZIP: return "El archivo \"" + path + "\" no es un archivo comprimido válido.";
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
      return "El archivo comprimido \"" + path + "\" está dañado.";
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return "La contraseña del archivo comprimido \"" + path + "\" no es correcta.";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_COMPNOTSUPP:
      return "El archivo comprimido \"" + path + "\" usa un método no soportado.";
    case ZIP_ER_MEMORY: return "No hay memoria suficiente para leer \"" + path + "\".";
    default: {
      zip_error_t e;
      zip_error_init_with_code(&e, code);
      std::string s = "Error del archivo comprimido \"" + path + "\": " + zip_error_strerror(&e);
      zip_error_fini(&e);
      return s;
    }
  }
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::Open(const std::string& path, const std::string& password) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) throw EArchiveError(ZipErrorText(err, path));
  if (!password.empty()) zip_set_default_password(z, password.c_str());
  return std::unique_ptr<ZipArchive>(new ZipArchive(z, path));
}

ZipArchive::~ZipArchive() {
  if (zip_) zip_discard(zip_);
}

bool ZipArchive::Contains(const std::string& name) const {
  return zip_name_locate(zip_, name.c_str(), 0) >= 0;
}

std::vector<std::string> ZipArchive::EntryNames() const {
  std::vector<std::string> names;
  const zip_int64_t n = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < n; ++i)
    if (const char* s = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(s);
  return names;
}

Bytes ZipArchive::Extract(const std::string& name) {
  const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
  if (index < 0)
    throw EArchiveError("El archivo comprimido \"" + path_ + "\" no contiene la entrada \"" + name +
                        "\".");
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
      !(st.valid & ZIP_STAT_SIZE))
    throw EArchiveError(ZipErrorText(zip_error_code_zip(zip_get_error(zip_)), path_));
  if (st.size > kMaxEntrySize)
    throw EArchiveError("La entrada \"" + name + "\" de \"" + path_ + "\" es demasiado grande.");
  zip_file_t* f = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
  if (!f) throw EArchiveError(ZipErrorText(zip_error_code_zip(zip_get_error(zip_)), path_));
  Bytes out(static_cast<std::size_t>(st.size));
  zip_uint64_t done = 0;
  while (done < st.size) {
    const zip_int64_t got = zip_fread(f, out.data() + done, st.size - done);
    if (got < 0) {
      const int code = zip_error_code_zip(zip_file_get_error(f));
      zip_fclose(f);
      throw EArchiveError(ZipErrorText(code, path_));
    }
    if (got == 0) break;
    done += static_cast<zip_uint64_t>(got);
  }
  // One more read lets the library check the CRC at the end of the entry.
  char extra;
  const zip_int64_t tail = done == st.size ? zip_fread(f, &extra, 1) : 0;
  const int tailCode = tail < 0 ? zip_error_code_zip(zip_file_get_error(f)) : 0;
  zip_fclose(f);
  if (done != st.size || tail != 0)
    throw EArchiveError(ZipErrorText(tailCode ? tailCode : ZIP_ER_INCONS, path_));
  return out;
}

ZipWriter::ZipWriter(const std::string& path, const std::string& password) : password_(password) {
  int err = 0;
  zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!zip_) throw EArchiveError(ZipErrorText(err, path));
}

ZipWriter::~ZipWriter() {
  if (zip_) zip_discard(zip_);
}

void ZipWriter::Add(const std::string& name, Bytes data) {
  buffers_.push_back(std::make_unique<Bytes>(std::move(data)));
  const Bytes& b = *buffers_.back();
  zip_source_t* src = zip_source_buffer(zip_, b.data(), b.size(), 0);
  if (!src) throw EArchiveError(zip_strerror(zip_));
  const zip_int64_t index = zip_file_add(zip_, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
  if (index < 0) {
    zip_source_free(src);
    throw EArchiveError(zip_strerror(zip_));
  }
  if (!password_.empty() &&
      zip_file_set_encryption(zip_, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                              password_.c_str()) != 0)
    throw EArchiveError(zip_strerror(zip_));
}

void ZipWriter::Close() {
  if (!zip_) return;
  if (zip_close(zip_) != 0) {
    std::string msg = std::string("No se puede escribir el archivo comprimido: ") + zip_strerror(zip_);
    zip_discard(zip_);
    zip_ = nullptr;
    throw EArchiveError(msg);
  }
  zip_ = nullptr;
  buffers_.clear();
}

}  // namespace zodi
