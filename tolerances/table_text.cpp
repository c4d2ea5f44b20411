// The words the CSV reader, the builder and the image check share in their
// messages (numbers, quoted names, size steps, system errors), and the pick of
// each message's English or French text.
#include "tolerances/table_text.h"

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "platform/text.h"
#include "tolerances/tables.h"

namespace fw {

TableMessages tableMessages;

namespace tableText {

std::string say(std::string_view english, std::string_view french,
                std::initializer_list<std::string_view> args) {
  const std::string_view pattern =
      tableMessages.language == MessageLanguage::french ? french : english;
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' &&
        next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string lineText(int line) {
  return say("line {}: ", "ligne {} : ", {std::to_string(line)});
}

std::string numberText(double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string quotedName(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

std::string shownName(std::string_view cp437) {
  return quotedName(fromCp437(cp437));
}

std::string stepText(double overMm, double upToMm) {
  return say("{} to {} mm", "{} à {} mm", {numberText(overMm), numberText(upToMm)});
}

std::string rangeText(int range) {
  return stepText(rangeOverMm(range), rangeUpToMm(range));
}

std::string errnoText(int error) {
  if (tableMessages.language == MessageLanguage::french) {
    switch (error) {
      case ENOENT:
        return "fichier ou dossier introuvable";
      case EACCES:
      case EPERM:
        return "pas le droit";
      case EEXIST:
        return "existe déjà";
      case ENOSPC:
        return "plus de place sur le disque";
      case EROFS:
        return "disque en lecture seule";
      case ENOTDIR:
        return "n'est pas un dossier";
      case EISDIR:
        return "est un dossier";
      case EIO:
        return "erreur d'entrée-sortie";
      default:
        break;
    }
  }
  return std::strerror(error);
}

}  // namespace tableText
}  // namespace fw
