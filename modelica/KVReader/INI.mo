within KVReader;
package INI "Read values from an INI parameter file by key and section"
  extends Modelica.Icons.FunctionsPackage;

  pure function getReal "Real number of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    input Real default = 0 "Value read when the key is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output Real value "The number, with . as the decimal separator";
  algorithm
    if useDefault and not hasValue(file, key, section) then
      value := default;
    else
      value := readReal(file, key, section);
    end if;
    annotation (Documentation(info="<html>
<p>
The value of <code>key</code> in <code>section</code>, as a real number. <code>2.5</code>,
<code>-1e-3</code> and <code>&quot;2.5&quot;</code> are read; the decimal separator is always
<code>.</code>, whatever the language settings of the computer. An empty value reads as 0.
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the section holds no such
key, or when the file has no such section:
<code>KVReader.INI.getReal(file, &quot;gain&quot;, &quot;pump&quot;, default=0.5,
useDefault=true)</code> gives 0.5 for a file without <code>gain</code> in <code>[pump]</code>.
A key that is in the file is read as always, and a value that is not a number still stops with
its message, so a default never hides a typing error in a value (see
<a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>).
Without <code>useDefault=true</code>, <code>default</code> is not used.
</p>
<p>
Stops with <code>Error when reading empty section from file &quot;<i>file</i>&quot;</code>
or <code>Error when reading section &quot;<i>section</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the section is not there, <code>Error when reading key
&quot;<i>key</i>&quot; from file &quot;<i>file</i>&quot;</code> when the section has no such key,
and <code>Error when reading double value &quot;<i>value</i>&quot; from file
&quot;<i>file</i>&quot;</code> when the whole value is not a number.
</p>
</html>"));
  end getReal;

  pure function getInteger "Integer of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    input Integer default = 0
      "Value read when the key is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output Integer value "The integer";
  algorithm
    if useDefault and not hasValue(file, key, section) then
      value := default;
    else
      value := readInteger(file, key, section);
    end if;
    annotation (Documentation(info="<html>
<p>
The value of <code>key</code> in <code>section</code>, as an integer: decimal digits with an
optional sign. An empty value reads as 0; a value above 2147483647 reads as 2147483647 and
one below -2147483648 as -2147483648, without a message. Use <code>annotation(Evaluate=true)</code> on a parameter that sizes
an array (see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size
arrays</a>).
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the key or its section is
not in the file, as for <a href=\"modelica://KVReader.INI.getReal\">getReal</a>; a value in the
file that is not an integer still stops with its message.
</p>
<p>
Stops with the section and key messages of
<a href=\"modelica://KVReader.INI.getReal\">getReal</a>, and with <code>Error when reading int
value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> when the whole value is
not an integer (<code>2.0</code>, <code>1e3</code>).
</p>
</html>"));
  end getInteger;

  pure function getString "Text of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    input String default = "" "Text read when the key is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output String value "The text, without a comment and without enclosing double quotes";
  algorithm
    if useDefault and not hasValue(file, key, section) then
      value := default;
    else
      value := readString(file, key, section);
    end if;
    annotation (Documentation(info="<html>
<p>
The value of <code>key</code> in <code>section</code>, as text: blanks around it and a comment
after it removed, and a value wholly in double quotes unquoted.
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the key or its section is
not in the file, as for <a href=\"modelica://KVReader.INI.getReal\">getReal</a>. A key that is
in the file with an empty value reads as the empty text, not as the default.
</p>
<p>
Stops with the section and key messages of
<a href=\"modelica://KVReader.INI.getReal\">getReal</a>.
</p>
</html>"));
  end getString;

  pure function getBoolean "Boolean of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    input Boolean default = false
      "Value read when the key is not in the file and useDefault = true";
    input Boolean useDefault = false
      "= true: default is read when the name is not in the file";
    output Boolean value "true or false";
  algorithm
    if useDefault and not hasValue(file, key, section) then
      value := default;
    else
      value := readBoolean(file, key, section);
    end if;
    annotation (Documentation(info="<html>
<p>
The value of <code>key</code> in <code>section</code>, as a Boolean: <code>true</code> for
<code>1</code>, <code>yes</code>, <code>true</code> and <code>on</code>, <code>false</code> for
<code>0</code>, <code>no</code>, <code>false</code> and <code>off</code>, in upper or lower
case (<code>Yes</code>, <code>OFF</code>). A comment after the word is removed as for every
value.
</p>
<p>
With <code>useDefault=true</code>, <code>default</code> is read when the key or its section is
not in the file, as for <a href=\"modelica://KVReader.INI.getReal\">getReal</a>.
</p>
<p>
Stops with the section and key messages of
<a href=\"modelica://KVReader.INI.getReal\">getReal</a>, and with <code>Error when reading
boolean value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for any other
value (<code>2</code>, <code>yes!</code>, <code>enabled</code>, an empty value).
</p>
</html>"));
  end getBoolean;

  pure function hasValue "Whether a section of the file holds a key"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    output Boolean present "= true: the section is in the file and holds the key";
  external "C" present = KV_hasKeyInINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
<code>true</code> when the file has the section <code>section</code> and it holds
<code>key</code>, even with an empty value; <code>false</code> otherwise, also when the section
is not there. Never stops the simulation. For a single value with a fallback the getters'
<code>default</code> is shorter (see
<a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and defaults</a>).
</p>
</html>"));
  end hasValue;

  pure function hasSection "Whether the file has a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String section = "" "Section name; empty: the lines before the first header";
    output Boolean present "= true: the file has the section";
  external "C" present = KV_hasSectionInINI(file, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
<code>true</code> when the file has a header <code>[<i>section</i>]</code>, compared exactly
as the getters compare it; the empty name stands for the lines before the first header.
Never stops the simulation. It lets a model switch a part on when its section is
there:
</p>
<pre>
  <b>parameter</b> Boolean withCooler = KVReader.INI.hasSection(file, &quot;cooler&quot;);
</pre>
</html>"));
  end hasSection;

  pure function getArraySize "Number of elements of the list of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input String section = "" "Section name; empty: the lines before the first header";
    output Integer n "Number of elements of the list";
  external "C" n = KV_getArraySizeFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The number of elements of the list that is the value of <code>key</code> in
<code>section</code>. The elements are separated by commas, or by blanks when the value holds
no comma: <code>levels = 0.2, 0.5, 0.8</code> and <code>levels = 0.2 0.5 0.8</code> both hold
three elements. An empty value is a list of none, and a value without a separator a list of
one. A parameter that sizes an array of the model needs <code>annotation(Evaluate=true)</code>:
</p>
<pre>
  <b>parameter</b> Integer n = KVReader.INI.getArraySize(file, &quot;levels&quot;, &quot;setpoint&quot;)
    <b>annotation</b> (Evaluate=true);
  <b>parameter</b> Real levels[n] = KVReader.INI.getRealArray(file, &quot;levels&quot;, n, &quot;setpoint&quot;);
</pre>
<p>
(see <a href=\"modelica://KVReader.UsersGuide.ArraySizes\">Values that size arrays</a>, also
for tools that do not read files while they translate a model). Stops with the section and key
messages of <a href=\"modelica://KVReader.INI.getReal\">getReal</a>.
</p>
</html>"));
  end getArraySize;

  pure function getRealArray "Real numbers of the list of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input Integer n "Number of elements, as getArraySize gives it";
    input String section = "" "Section name; empty: the lines before the first header";
    output Real values[n] "The elements in order, with . as the decimal separator";
  external "C" KV_getDoubleArrayFromINI(file, key, section, values, size(values, 1))
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the list of <code>key</code> in <code>section</code>, each read
as <a href=\"modelica://KVReader.INI.getReal\">getReal</a> reads a value:
<code>levels = 0.2, 0.5, 0.8</code> gives <code>{0.2, 0.5, 0.8}</code>. The list must hold
exactly <code>n</code> elements; take <code>n</code> from
<a href=\"modelica://KVReader.INI.getArraySize\">getArraySize</a> or fix it in the model. The
section comes last and may be left out for a list before the first header:
<code>getRealArray(file, &quot;levels&quot;, 3)</code>, and
<code>getRealArray(file, &quot;levels&quot;, 3, &quot;setpoint&quot;)</code> in
<code>[setpoint]</code>.
</p>
<p>
Stops with the section and key messages of
<a href=\"modelica://KVReader.INI.getReal\">getReal</a>, with <code>Error when reading array
&quot;<i>key</i>&quot; from file &quot;<i>file</i>&quot;: <i>k</i> elements, <i>n</i>
expected</code> when the list holds another number of elements, and with <code>Error when
reading double value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for an
element that is not a number; an empty element, as in <code>1, , 3</code>, is not a
number.
</p>
</html>"));
  end getRealArray;

  pure function getIntegerArray "Integers of the list of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input Integer n "Number of elements, as getArraySize gives it";
    input String section = "" "Section name; empty: the lines before the first header";
    output Integer values[n] "The elements in order";
  external "C" KV_getIntArrayFromINI(file, key, section, values, size(values, 1))
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the list of <code>key</code> in <code>section</code>, each read
as <a href=\"modelica://KVReader.INI.getInteger\">getInteger</a> reads a value. Stops with the
messages of <a href=\"modelica://KVReader.INI.getRealArray\">getRealArray</a>, and with
<code>Error when reading int value &quot;<i>value</i>&quot; from file
&quot;<i>file</i>&quot;</code> for an element that is not an integer.
</p>
</html>"));
  end getIntegerArray;

  pure function getBooleanArray "Booleans of the list of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input Integer n "Number of elements, as getArraySize gives it";
    input String section = "" "Section name; empty: the lines before the first header";
    output Boolean values[n] "The elements in order";
  external "C" KV_getBooleanArrayFromINI(file, key, section, values, size(values, 1))
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the list of <code>key</code> in <code>section</code>, each read
as <a href=\"modelica://KVReader.INI.getBoolean\">getBoolean</a> reads a value:
<code>pumps = on, off, on</code>. Stops with the messages of
<a href=\"modelica://KVReader.INI.getRealArray\">getRealArray</a>, and with <code>Error when
reading boolean value &quot;<i>value</i>&quot; from file &quot;<i>file</i>&quot;</code> for an
element that is not one of the Boolean words.
</p>
</html>"));
  end getBooleanArray;

  pure function getStringArray "Texts of the list of a key in a section"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key, as written before = or :";
    input Integer n "Number of elements, as getArraySize gives it";
    input String section = "" "Section name; empty: the lines before the first header";
    output String values[n] "The elements in order, without the blanks around them";
  external "C" KV_getStringArrayFromINI(file, key, section, values, size(values, 1))
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The <code>n</code> elements of the list of <code>key</code> in <code>section</code>, as text
without the blanks around each: <code>sensors = inlet, outlet</code> gives
<code>{&quot;inlet&quot;, &quot;outlet&quot;}</code>. An element may hold blanks when the list
is separated by commas (<code>Pump 1, Pump 2</code>), and commas too when it stands in double
quotes, which are not part of it: <code>&quot;Pump 1, left&quot;, Pump 2</code> is two
elements. Stops
with the section and key messages of <a href=\"modelica://KVReader.INI.getReal\">getReal</a> and
with the length message of <a href=\"modelica://KVReader.INI.getRealArray\">getRealArray</a>.
</p>
</html>"));
  end getStringArray;

protected
  pure function readReal "Real number of a key in a section, without a default"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key";
    input String section "Section name";
    output Real value "The number";
  external "C" value = KV_getDoubleFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.INI.getReal\">getReal</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getReal</code>.
</p>
</html>"));
  end readReal;

  pure function readInteger "Integer of a key in a section, without a default"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key";
    input String section "Section name";
    output Integer value "The integer";
  external "C" value = KV_getIntFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.INI.getInteger\">getInteger</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getInteger</code>.
</p>
</html>"));
  end readInteger;

  pure function readString "Text of a key in a section, without a default"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key";
    input String section "Section name";
    output String value "The text";
  external "C" value = KV_getStringFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.INI.getString\">getString</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getString</code>.
</p>
</html>"));
  end readString;

  pure function readBoolean "Boolean of a key in a section, without a default"
    extends Modelica.Icons.Function;
    input KVReader.INIFile file "INI parameter file";
    input String key "Key";
    input String section "Section name";
    output Boolean value "true or false";
  external "C" value = KV_getBooleanFromINI(file, key, section)
    annotation (Library="KV_IniReader", Include="#include \"KV_IniReader.h\"\n#include \"KV_ModelicaUtilities.h\"");
    annotation (Documentation(info="<html>
<p>
The library's own reading of one value, which <a href=\"modelica://KVReader.INI.getBoolean\">getBoolean</a>
calls when no default is to be read; it stops with the messages told there. Models call
<code>getBoolean</code>.
</p>
</html>"));
  end readBoolean;

  annotation (Documentation(info="<html>
<p>
Functions that read the values of an <a href=\"modelica://KVReader.INIFile\">INIFile</a> by
their key and their section. In
</p>
<pre>
title = Pump test

[pump]
speed = 1450.5   ; rpm
enabled = yes
levels = 0.2, 0.5, 0.8
</pre>
<p>
<code>KVReader.INI.getReal(file, &quot;speed&quot;, &quot;pump&quot;)</code> gives 1450.5,
<code>KVReader.INI.getString(file, &quot;title&quot;)</code> gives <code>Pump test</code>:
the section argument may be left out for the lines before the first header.
<code>KVReader.INI.getBoolean(file, &quot;enabled&quot;, &quot;pump&quot;)</code> gives
<code>true</code> and <code>KVReader.INI.getRealArray(file, &quot;levels&quot;, 3,
&quot;pump&quot;)</code> gives <code>{0.2, 0.5, 0.8}</code>. Keys and sections are
compared exactly, upper and lower case apart.
<a href=\"modelica://KVReader.UsersGuide.INIFiles\">INI files</a> tells which parts of an INI
file are read, and <a href=\"modelica://KVReader.UsersGuide.ArraysAndDefaults\">Arrays and
defaults</a> how to read lists, Booleans and values that a file may leave out.
</p>
</html>"));
end INI;
