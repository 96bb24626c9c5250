#!/usr/bin/perl
# Writes a manual page (man(7) markup) from a page outline, filling it with the README's
# words and with the program's own --help, so that the page says what they say and
# cannot fall behind them.
#
# Usage: make_manual_page.pl PAGE OUTLINE README PROGRAM [NAME=VALUE...]
#
# In the outline, a line that is just
#   @readme NAME@      becomes the README text between "<!-- man: NAME -->" and
#                      "<!-- man end -->" (paragraphs, "- " lists, ``` blocks, ### titles,
#                      `code` and **bold**);
#   @help synopsis@    becomes the "Usage:" line of PROGRAM --help;
#   @help options@     becomes the entries of PROGRAM --help that start with "-";
#   @help operands@    becomes its other entries (two-column lines indented by 2 to 4);
# and @NAME@ anywhere becomes the VALUE given for it. Only core Perl is used (perl-base).
use strict;
use warnings;
use utf8;  # the superscripts below

my ($page_file, $outline_file, $readme_file, $program, @settings) = @ARGV;
die "usage: $0 PAGE OUTLINE README PROGRAM [NAME=VALUE...]\n" unless defined $program;
my %value = map { /^(\w+)=(.*)$/s or die "$0: not NAME=VALUE: $_\n"; ($1, $2) } @settings;

sub read_text {
  my ($file) = @_;
  open(my $in, '<:utf8', $file) or die "$0: $file: $!\n";
  local $/;
  my $text = <$in>;
  return $text;
}

# How the characters outside ASCII that the README uses are spelled where the device has
# no glyph for them: man in the C locale (groff's ascii device) shows this instead of
# nothing and a warning. The spellings are those groff gives where it has one.
my %ascii_spelling = (
  0x00B7 => '.', 0x00B9 => '^1', 0x0152 => 'OE', 0x0153 => 'oe', 0x0160 => 'S',
  0x0161 => 's', 0x0178 => 'Y', 0x017D => 'Z', 0x017E => 'z', 0x0192 => 'f',
  0x02C6 => '^', 0x02DC => '~', 0x03B8 => '<theta>', 0x2013 => '-', 0x2014 => '--',
  0x2018 => '\\(aq', 0x2019 => '\\(aq', 0x201A => ',', 0x201C => '\\(dq', 0x201D => '\\(dq',
  0x201E => ',,', 0x2020 => '<*>', 0x2021 => '<**>', 0x2022 => 'o', 0x2026 => '...',
  0x2030 => '<permille>', 0x2039 => '<', 0x203A => '>', 0x207B => '^\\-', 0x20AC => 'EUR',
  0x2122 => 'tm', 0x2192 => '->', 0x221A => '<sqrt>', 0x240A => '<LF>', 0x240D => '<CR>',
);
# A run of superscripts ("⁻¹") is spelled after one caret ("^-1").
my %superscript_spelling = (
  '⁰' => '0', '¹' => '1', '²' => '2', '³' => '3', '⁴' => '4', '⁵' => '5', '⁶' => '6',
  '⁷' => '7', '⁸' => '8', '⁹' => '9', '⁺' => '+', '⁻' => '\\-',
);
my $superscripts = join '', keys %superscript_spelling;

my %used_characters;  # code point => its escape
my @superscript_runs;  # in the order met; the page names them superscripts1, 2 ...

sub glyph {
  my ($character) = @_;
  my $code = ord $character;
  warn "$0: no ASCII spelling for U+" . sprintf('%04X', $code) . ": man shows nothing for it " .
       "in the C locale; add one to %ascii_spelling\n"
    unless exists $ascii_spelling{$code} || $used_characters{$code};
  return $used_characters{$code} = sprintf('\\[u%04X]', $code);
}

sub superscript_run {
  my ($run) = @_;
  my ($index) = grep { $superscript_runs[$_] eq $run } 0 .. $#superscript_runs;
  unless (defined $index) {
    push @superscript_runs, $run;
    $index = $#superscript_runs;
  }
  return '\\*[superscripts' . ($index + 1) . ']';
}

# Defines what the page's escapes need: each run of superscripts as its glyphs where the
# device has them all, else spelled; each other character spelled where its glyph is missing.
sub glyph_definitions {
  my @lines;
  for my $i (0 .. $#superscript_runs) {
    my @characters = split //, $superscript_runs[$i];
    my $name = 'superscripts' . ($i + 1);
    push @lines, ".ds $name ^" . join('', map { $superscript_spelling{$_} } @characters),
      join(' ', map { sprintf('.if c\\[u%04X]', ord) } @characters) . " .ds $name " .
      join('', map { sprintf('\\[u%04X]', ord) } @characters);
  }
  for my $code (sort { $a <=> $b } keys %used_characters) {
    next unless exists $ascii_spelling{$code};
    push @lines, ".if !c$used_characters{$code} .char $used_characters{$code} $ascii_spelling{$code}";
  }
  return @lines;
}

# Text as roff reads it: backslashes and the characters outside ASCII as escapes, so
# that the page needs no input encoding, and no line starting as a request.
sub escape {
  my ($text) = @_;
  $text =~ s/\\/\\e/g;
  $text =~ s/([$superscripts]{2,})/superscript_run($1)/ge;
  $text =~ s/([^\x00-\x7f])/glyph($1)/ge;
  return $text;
}

sub guard_line_start {
  my ($line) = @_;
  $line =~ s/^([.'])/\\&$1/;
  return $line;
}

# Code as it is typed: every hyphen a minus sign, so it can be copied from the page.
sub code { my ($text) = @_; (my $out = escape($text)) =~ s/-/\\-/g; return $out; }

# Markdown's inline marks: `code` in bold, **words** in bold.
sub inline {
  my ($text) = @_;
  my @parts = split /(`[^`]*`)/, $text;
  return join '', map {
    if (/^`(.*)`$/) { "\\fB" . code($1) . "\\fR" }
    else { (my $plain = escape($_)) =~ s/\*\*(.+?)\*\*/\\fB$1\\fR/g; $plain }
  } @parts;
}

sub filled { my ($words) = @_; return map { guard_line_start($_) } split /\n/, inline($words); }

# README text in Markdown to roff requests.
sub markdown_to_roff {
  my ($markdown) = @_;
  my @out;
  my @lines = split /\n/, $markdown;
  my $i = 0;
  while ($i < @lines) {
    my $line = $lines[$i];
    if ($line =~ /^\s*$/) { $i++; next; }
    if ($line =~ /^```/) {
      push @out, '.PP', '.RS 4', '.nf';
      for ($i++; $i < @lines && $lines[$i] !~ /^```/; $i++) {
        push @out, guard_line_start(code($lines[$i]));
      }
      $i++;
      push @out, '.fi', '.RE';
      next;
    }
    if ($line =~ /^#+\s+(.*)$/) { push @out, '.SS ' . escape($1); $i++; next; }
    my ($item) = $line =~ /^- (.*)$/;
    my @words = (defined $item ? $item : $line);
    # A paragraph or a list item runs to a blank line, a new item or a block.
    for ($i++; $i < @lines && $lines[$i] =~ /\S/ && $lines[$i] !~ /^(- |```|#)/; $i++) {
      (my $more = $lines[$i]) =~ s/^\s+//;
      push @words, $more;
    }
    push @out, defined $item ? '.IP \(bu 2' : '.PP', filled(join "\n", @words);
  }
  return @out;
}

sub readme_excerpt {
  my ($readme, $name) = @_;
  $readme =~ /^<!-- man: \Q$name\E -->\n(.*?)^<!-- man end -->$/ms
    or die "$0: no <!-- man: $name --> ... <!-- man end --> in the README\n";
  return markdown_to_roff($1);
}

# The help's two-column entries: the term, and its description over one or more lines.
sub help_entries {
  my ($help) = @_;
  my (@entries, $current);
  for my $line (split /\n/, $help) {
    if ($line =~ /^ {2,4}(\S.*?)(?: {2,}(\S.*))?$/) {
      $current = { term => $1, text => $2 // '' };
      push @entries, $current;
    } elsif (defined $current && $line =~ /^ {5,}(\S.*)$/) {
      $current->{text} .= ($current->{text} eq '' ? '' : ' ') . $1;
    } else {
      undef $current;
    }
  }
  return @entries;
}

# A command-line form: options and commands in bold, the names of values (INPUT) in
# italics, the brackets and bars as they are.
sub command_form {
  my ($form) = @_;
  my @parts = split /(--?[A-Za-z][\w-]*|\b[A-Z][A-Z_]+\b|\b[a-z][\w-]*)/, $form;
  return join '', map {
    /^-|^[a-z]/ ? "\\fB" . code($_) . "\\fR" : /^[A-Z][A-Z_]+$/ ? "\\fI$_\\fR" : escape($_)
  } @parts;
}

# An entry's description: the options it names in bold, the names of values in italics.
sub help_text {
  my ($text, $values) = @_;
  my @parts = split /((?<![\w-])--?[a-z][\w-]*|\b(?:$values)(?![A-Z_]))/, $text;
  return join '', map {
    /^-/ ? "\\fB" . code($_) . "\\fR" : /^(?:$values)$/ ? "\\fI$_\\fR" : escape($_)
  } @parts;
}

sub help_section {
  my ($help, $what) = @_;
  if ($what eq 'synopsis') {
    my ($name, $form) = $help =~ /^Usage: (\S+)(.*)$/m or die "$0: no Usage: line in --help\n";
    $name =~ s{.*/}{};
    return ('.B ' . code($name), guard_line_start(command_form($form =~ s/^\s+//r)));
  }
  my %values = map { $_ => 1 } $help =~ /\b([A-Z][A-Z_]+)\b/g;
  my $values = join('|', sort keys %values) || '(?!)';
  my @entries = grep { ($_->{term} =~ /^-/) == ($what eq 'options') } help_entries($help);
  die "$0: --help lists no $what\n" unless @entries;
  return map {
    ('.TP', guard_line_start(command_form($_->{term})),
     guard_line_start(help_text($_->{text}, $values)))
  } @entries;
}

my $readme = read_text($readme_file);
my $help = do {
  open(my $run, '-|', $program, '--help') or die "$0: cannot run $program: $!\n";
  binmode $run, ':utf8';
  local $/;
  my $text = <$run>;
  close $run or die "$0: $program --help failed\n";
  $text;
};

my @lines;
for my $line (split /\n/, read_text($outline_file)) {
  my @out;
  if ($line =~ /^\@readme (\S+)\@$/) { @out = readme_excerpt($readme, $1); }
  elsif ($line =~ /^\@help (synopsis|options|operands)\@$/) { @out = help_section($help, $1); }
  else {
    @out = ($line =~ s/\@(\w+)\@/exists $value{$1} ? $value{$1} : die "$0: no value for \@$1\@\n"/ger);
  }
  for (@out) {
    # A title starts a paragraph already.
    next if $_ eq '.PP' && @lines && $lines[-1] =~ /^\.S[HS]\b/;
    push @lines, $_;
  }
}
# Right after the title, before any text uses them.
my ($title) = grep { $lines[$_] =~ /^\.TH / } 0 .. $#lines;
die "$0: no .TH line in $outline_file\n" unless defined $title;
splice @lines, $title + 1, 0, glyph_definitions();

# Written beside the page and renamed into place, so a failed run leaves no page.
open(my $page, '>:utf8', "$page_file.new") or die "$0: $page_file.new: $!\n";
print $page "$_\n" for @lines;
close $page or die "$0: $page_file.new: $!\n";
rename "$page_file.new", $page_file or die "$0: $page_file: $!\n";
